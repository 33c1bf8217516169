// The runs of rows that the selection commands work on, and Find over the
// result list, without a window.

#include "app/row_finder.h"
#include "app/row_ranges.h"
#include "platform/local_time.h"
#include "platform/path_codec.h"
#include "search/result_list.h"

#include <QTest>

// Registers RowRanges so it can serve as a QTest data column.
Q_DECLARE_METATYPE(RowRanges)

namespace {

// Adds rows from `from` upward in steps of 2, below `rows`, in ascending order; everyOther(1, 7)
// gives rows 1, 3 and 5, as checked below.
RowRanges everyOther(qsizetype from, qsizetype rows)
{
    RowRangeBuilder b;
    for (qsizetype r = from; r < rows; r += 2)
        b.add(r);
    return b.take();
}

// Builds a record the way a search would: for a file, nameOffset is the position just past the
// last '/', so "/p/x1.dat" gives 3, while a folder, which ends with '/', gets 0. No local time is
// recorded.
void append(ResultList& list, const std::string& path, bool folder = false)
{
    NewRecord r;
    r.fullPath = path;
    const size_t end = folder ? path.size() - 1 : path.size();
    r.nameOffset = folder ? 0 : path.rfind('/', end - 1) + 1;
    r.length16 = uint32_t(platform::decodedLength(path));
    r.folder = folder;
    r.localMinute = platform::kNoLocalMinute;
    list.append(r);
}

} // namespace

class TestSelectionLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void setOperations_data();
    void setOperations();
    void normalizedAndComplement();
    void rowsMoveWithInsertAndRemove_data();
    void rowsMoveWithInsertAndRemove();
    void findOnFragmentedRows_data();
    void findOnFragmentedRows();
};

void TestSelectionLogic::setOperations_data()
{
    QTest::addColumn<RowRanges>("a");
    QTest::addColumn<RowRanges>("b");
    QTest::addColumn<RowRanges>("united");
    QTest::addColumn<RowRanges>("subtracted");
    QTest::addColumn<RowRanges>("toggled");

    // A run holds its first and last row, both included; {0, 1} and {2, 3} touch, so their union
    // becomes {0, 3}.
    QTest::newRow("disjoint, adjacent runs join")
        << RowRanges{{0, 1}} << RowRanges{{2, 3}} << RowRanges{{0, 3}} << RowRanges{{0, 1}}
        << RowRanges{{0, 3}};
    // Subtracting {3, 8} from {0, 5} leaves {0, 2}; toggling keeps only the rows held by exactly
    // one side, {0, 2} and {6, 8}.
    QTest::newRow("overlap") << RowRanges{{0, 5}} << RowRanges{{3, 8}} << RowRanges{{0, 8}}
                             << RowRanges{{0, 2}} << RowRanges{{0, 2}, {6, 8}};
    // Removing row 4 from inside {0, 9} splits the run in two.
    QTest::newRow("inside") << RowRanges{{0, 9}} << RowRanges{{4, 4}} << RowRanges{{0, 9}}
                            << RowRanges{{0, 3}, {5, 9}} << RowRanges{{0, 3}, {5, 9}};
    QTest::newRow("every other against all")
        << everyOther(0, 10) << RowRanges{{0, 9}} << RowRanges{{0, 9}} << RowRanges{}
        << everyOther(1, 10);
    QTest::newRow("every other against the rest")
        << everyOther(0, 10) << everyOther(1, 10) << RowRanges{{0, 9}} << everyOther(0, 10)
        << RowRanges{{0, 9}};
    QTest::newRow("empty") << RowRanges{} << RowRanges{{2, 2}} << RowRanges{{2, 2}} << RowRanges{}
                           << RowRanges{{2, 2}};
}

void TestSelectionLogic::setOperations()
{
    QFETCH(RowRanges, a);
    QFETCH(RowRanges, b);
    QFETCH(RowRanges, united);
    QFETCH(RowRanges, subtracted);
    QFETCH(RowRanges, toggled);
    QCOMPARE(unitedRanges(a, b), united);
    QCOMPARE(subtractedRanges(a, b), subtracted);
    QCOMPARE(toggledRanges(a, b), toggled);
    // Rows 0 to 11 reach past every run, so the union is also checked on rows that no input holds.
    for (qsizetype row = 0; row < 12; ++row)
        QCOMPARE(rangesHold(united, row), rangesHold(a, row) || rangesHold(b, row));
}

void TestSelectionLogic::normalizedAndComplement()
{
    // After sorting, {0,1} and {2,2} touch and {5,6} overlaps {6,7}, so they merge into {0,2} and
    // {5,7}; {9,8}, whose first row is after its last, is dropped.
    QCOMPARE(normalizedRanges({{5, 6}, {0, 1}, {2, 2}, {9, 8}, {6, 7}}),
             (RowRanges{{0, 2}, {5, 7}}));
    // Invert Selection on rows 1 and 3 of 4 selects rows 0 and 2 (0-based).
    QCOMPARE(complementRanges({{1, 1}, {3, 3}}, 4), (RowRanges{{0, 0}, {2, 2}}));
    QCOMPARE(complementRanges(everyOther(0, 1000), 1000), everyOther(1, 1000));
    // Complementing nothing selects every row, complementing every row leaves nothing, and a list
    // of zero rows yields no runs.
    QCOMPARE(complementRanges({}, 3), (RowRanges{{0, 2}}));
    QCOMPARE(complementRanges({{0, 2}}, 3), RowRanges{});
    QCOMPARE(complementRanges({}, 0), RowRanges{});
    QCOMPARE(rowsOf(everyOther(1, 7)), (std::vector<qsizetype>{1, 3, 5}));
    QCOMPARE(rowCountOf(everyOther(0, 1000)), 500);
}

void TestSelectionLogic::rowsMoveWithInsertAndRemove_data()
{
    QTest::addColumn<RowRanges>("ranges");
    QTest::addColumn<qsizetype>("first");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<RowRanges>("afterInsert");
    QTest::addColumn<RowRanges>("afterRemove");

    // Rows are inserted or removed at `first`; a removal covers rows first to first + count - 1,
    // as the test body passes them.
    QTest::newRow("behind the runs") << RowRanges{{0, 1}} << qsizetype(5) << qsizetype(2)
                                     << RowRanges{{0, 1}} << RowRanges{{0, 1}};
    QTest::newRow("before the runs") << RowRanges{{4, 5}} << qsizetype(0) << qsizetype(2)
                                     << RowRanges{{6, 7}} << RowRanges{{2, 3}};
    // Inserting two rows at 4 moves rows 4 to 6 to rows 6 to 8 and leaves the new rows unselected;
    // removing rows 4 and 5 instead shrinks {2, 6} to {2, 4}.
    QTest::newRow("through a run") << RowRanges{{2, 6}} << qsizetype(4) << qsizetype(2)
                                   << RowRanges{{2, 3}, {6, 8}} << RowRanges{{2, 4}};
    // Inserting three rows at 1 pushes rows 1 and 3 to rows 4 and 6, while removing rows 1 to 3
    // deletes every selected row.
    QTest::newRow("the selected rows removed")
        << RowRanges{{1, 1}, {3, 3}} << qsizetype(1) << qsizetype(3) << RowRanges{{4, 4}, {6, 6}}
        << RowRanges{};
}

void TestSelectionLogic::rowsMoveWithInsertAndRemove()
{
    QFETCH(RowRanges, ranges);
    QFETCH(qsizetype, first);
    QFETCH(qsizetype, count);
    QFETCH(RowRanges, afterInsert);
    QFETCH(RowRanges, afterRemove);
    QCOMPARE(rangesAfterInsert(ranges, first, count), afterInsert);
    QCOMPARE(rangesAfterRemove(ranges, first, first + count - 1), afterRemove);
}

void TestSelectionLogic::findOnFragmentedRows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hidePath");
    QTest::addColumn<bool>("hideExtension");
    QTest::addColumn<RowRanges>("found");

    // Rows: even rows /p/REPORT_<i>.txt, odd rows /p/x<i>.dat, then the
    // folder /p/report.d/ as row 10.
    QTest::newRow("every other row")
        << "report" << false << false << unitedRanges(everyOther(0, 10), {{10, 10}});
    QTest::newRow("the extension hidden") << ".txt" << false << true << RowRanges{};
    // Hiding extensions does not strip ".d" from the folder's name, so the folder is still found.
    QTest::newRow("a folder keeps its extension, path hidden")
        << ".d" << true << true << RowRanges{{10, 10}};
    QTest::newRow("only in the hidden path") << "/p/" << true << false << RowRanges{};
    // With the path hidden, only the folder row's shown text holds "/R" once case is folded.
    QTest::newRow("a folder below the label") << "/R" << true << false << RowRanges{{10, 10}};
    QTest::newRow("empty text") << "" << false << false << RowRanges{};
}

void TestSelectionLogic::findOnFragmentedRows()
{
    QFETCH(QString, text);
    QFETCH(bool, hidePath);
    QFETCH(bool, hideExtension);
    QFETCH(RowRanges, found);

    const auto formats = platform::ProcessFormatSettings::unitedStatesEnglish();
    ResultList list(formats);
    for (int i = 0; i < 10; ++i)
        append(list, i % 2 == 0 ? "/p/REPORT_" + std::to_string(i) + ".txt"
                                : "/p/x" + std::to_string(i) + ".dat");
    append(list, "/p/report.d/", true);

    RowTextOptions options;
    options.HideInitialPath = hidePath;
    options.HideFileExtension = hideExtension;
    // "/p" is the initial path that HideInitialPath removes from the shown text.
    options.SourceDirectory = QStringLiteral("/p");
    // Read in uneven parts, as the window's slices do.
    RowFinder finder(text, options);
    // The list is scanned in consecutive parts, the last one reaching past the 11 rows, and the
    // matches collect across all the calls.
    finder.scan(list, 0, 3);
    finder.scan(list, 3, 4);
    finder.scan(list, 4, 100);
    QCOMPARE(finder.matches(), found);
}

// No window is needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSelectionLogic)
#include "tst_selection_logic.moc"
