/*
 * Checks the text each column of a result row shows, from the name down to the picture slot. The
 * name can have its path or extension cut, dates are stored texts, sizes are grouped for US or
 * German settings, and comparisons produce change words or signed differences. Most cases pair a
 * _data function that fills QTest columns with a test that fetches one row and compares a single
 * call. columnTexts and rowTextBytesSizes build records by hand, so makeRowTexts, columnText and
 * the byte writer RowTextBytes are held to the same size rules.
 */
#include "listview/row_texts.h"

#include "listview/change_text.h"
#include "platform/local_time.h"
#include "search/result_list.h"

#include <QStringList>
#include <QTest>
#include <string>

// Registers RecordChange with the meta-type system, so QTest::addColumn<RecordChange> and QFETCH
// can carry it through a data table.
Q_DECLARE_METATYPE(RecordChange)

class TestRowTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void removeExtensionCases_data();
    void removeExtensionCases();
    void nameText_data();
    void nameText();
    void columnTexts();
    void rowTextBytesSizes();
    void changeTexts_data();
    void changeTexts();
    void pictureSlot_data();
    void pictureSlot();
};

// Only the part after the last slash is searched for a dot, so "/data/my.dir/readme" is unchanged
// and a trailing slash leaves nothing to cut. A leading dot starts the extension, which turns
// ".gitignore" into an empty text. The colon row shows that ':' is not a separator: the last dot,
// in "my.dir:readme", is where the cut starts.
void TestRowTexts::removeExtensionCases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("file path") << "/data/report.txt"
                               << "/data/report";
    QTest::newRow("last dot only") << "archive.tar.gz"
                                   << "archive.tar";
    QTest::newRow("dot file") << ".gitignore"
                              << "";
    QTest::newRow("folder with dot") << "/data/photos.2023"
                                     << "/data/photos";
    QTest::newRow("dot in a parent") << "/data/my.dir/readme"
                                     << "/data/my.dir/readme";
    QTest::newRow("trailing slash") << "/data/my.dir/"
                                    << "/data/my.dir/";
    QTest::newRow("colon is a name character") << "/data/my.dir:readme"
                                               << "/data/my";
    QTest::newRow("trailing dot") << "name."
                                  << "name";
    QTest::newRow("no dot") << "README"
                            << "README";
    QTest::newRow("empty") << ""
                           << "";
}

void TestRowTexts::removeExtensionCases()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(removeExtension(text), expected);
}

// Each row gives the two hide flags, the label of the searched folder, the full path, the short
// name and the type word. With the path hidden, a file shows its short name, while a folder shows
// its full path minus as many units as the label has. For example "/data" (5 units) cut from
// "/data/sub/" leaves "/sub/".
void TestRowTexts::nameText_data()
{
    QTest::addColumn<bool>("hidePath");
    QTest::addColumn<bool>("hideExtension");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("fullname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("expected");

    const QString file = QStringLiteral("File");
    const QString folder = QStringLiteral("Folder");
    const QString data = QStringLiteral("/data");

    // A file below a subfolder, all four modes.
    QTest::newRow("file, show all") << false << false << data << "/data/sub/a.txt"
                                    << "a.txt" << file << "/data/sub/a.txt";
    QTest::newRow("file, hide extension") << false << true << data << "/data/sub/a.txt"
                                          << "a.txt" << file << "/data/sub/a";
    QTest::newRow("file, hide path") << true << false << data << "/data/sub/a.txt"
                                     << "a.txt" << file << "a.txt";
    QTest::newRow("file, hide both") << true << true << data << "/data/sub/a.txt"
                                     << "a.txt" << file << "a";
    QTest::newRow("file, hide both, two dots") << true << true << data << "/data/x.tar.gz"
                                               << "x.tar.gz" << file << "x.tar";

    // A folder keeps its extension once its path is cut.
    QTest::newRow("folder, hide both") << true << true << data << "/data/sub.old"
                                       << "sub.old" << folder << "/sub.old";
    // With the path kept, hiding the extension cuts a folder's dot part too, unlike the hide-both
    // row above.
    QTest::newRow("folder, hide extension") << false << true << data << "/data/sub.old"
                                            << "sub.old" << folder << "/data/sub";
    // The dot file loses its whole name, leaving only the folder path with its slash.
    QTest::newRow("dot file, hide extension") << false << true << data << "/data/.profile"
                                              << ".profile" << file << "/data/";
    QTest::newRow("folder's own record keeps its slash") << true << false << data << "/data/sub/"
                                                         << "/data/sub/" << folder << "/sub/";
    QTest::newRow("the searched folder's own record") << true << false << data << "/data/"
                                                      << "/data/" << folder << "/";
    // A label as long as or longer than the full path leaves an empty text instead of a negative
    // cut.
    QTest::newRow("label longer than the path") << true << false << "/data/sub/deeper"
                                                << "/data/sub"
                                                << "sub" << folder << "";
    QTest::newRow("label of equal length") << true << false << "/data/sub"
                                           << "/data/sub"
                                           << "sub" << folder << "";
    // The cut counts UTF-16 units, not characters, so the label's four units taken from the front
    // of the full path leave "/x".
    QTest::newRow("label counts UTF-16 units")
        << true << false << QString::fromUtf8("/d\xF0\x9F\x98\x80") // 4 units
        << QString::fromUtf8("/d\xF0\x9F\x98\x80/x") << "x" << folder << "/x";

    // The root label "/" keeps the leading slash of what is below it.
    QTest::newRow("root label, folder") << true << false << "/"
                                        << "/sub"
                                        << "sub" << folder << "/sub";
    // The folder's own record already starts with the root's slash, so cutting nothing leaves it
    // whole.
    QTest::newRow("root label, folder's own record") << true << false << "/"
                                                     << "/sub/"
                                                     << "/sub/" << folder << "/sub/";
    QTest::newRow("root label, the root's own record") << true << false << "/"
                                                       << "/"
                                                       << "/" << folder << "/";
    // With both flags on, only the last dot part of the name goes, so "os-release.d" becomes
    // "os-release".
    QTest::newRow("root label, file") << true << true << "/"
                                      << "/etc/os-release.d"
                                      << "os-release.d" << file << "os-release";

    // Only the exact word "Folder" makes a folder.
    QTest::newRow("type in other case is a file") << true << false << data << "/data/sub"
                                                  << "sub"
                                                  << "folder"
                                                  << "sub";
}

void TestRowTexts::nameText()
{
    QFETCH(bool, hidePath);
    QFETCH(bool, hideExtension);
    QFETCH(QString, label);
    QFETCH(QString, fullname);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, expected);
    QCOMPARE(Sutun1NeOlacak(hidePath, hideExtension, label, fullname, name, type), expected);
}

// Column 3 is the size, and its grouping follows the settings passed in. The same 1048576 reads
// "1,048,576" with US settings and "1.048.576" with German ones. A size of -1 shows "-" and 0
// shows "0". Column 1 shows the stored FDate text, so an empty FDate gives an empty cell.
void TestRowTexts::columnTexts()
{
    const auto us = platform::ProcessFormatSettings::unitedStatesEnglish();
    const auto german = platform::ProcessFormatSettings::german();

    TMyRecord r;
    r.FName = QStringLiteral("a.txt");
    r.FFullName = QStringLiteral("/data/sub/a.txt");
    r.FDate = QStringLiteral("03/14/2024 02:05 PM");
    r.FType = QStringLiteral("File");
    r.FSize = 1048576;
    r.FImageIndex = -1;
    r.FLength = QStringLiteral("1234");

    RowTextOptions options;
    options.HideInitialPath = true;
    options.SourceDirectory = QStringLiteral("/data");
    const RowTexts expected = {QStringLiteral("a.txt"), QStringLiteral("03/14/2024 02:05 PM"),
                               QStringLiteral("File"), QStringLiteral("1,048,576"),
                               QStringLiteral("1234")};
    // makeRowTexts gives the five column texts in the order name, date, type, size, length.
    // HideInitialPath with SourceDirectory "/data" leaves the file's bare name.
    QCOMPARE(makeRowTexts(r, options, us), expected);
    QCOMPARE(columnText(r, 3, options, german), QStringLiteral("1.048.576"));

    r.FSize = -1;
    QCOMPARE(columnText(r, 3, options, us), QStringLiteral("-"));
    r.FSize = 0;
    QCOMPARE(columnText(r, 3, options, us), QStringLiteral("0"));
    // A folder total still being summed: a text of its own, never "-2".
    r.FSize = ResultList::kPendingSize;
    QCOMPARE(columnText(r, 3, options, us), pendingSizeText());
    // No digit 2 may appear in the pending text, so the kPendingSize value cannot show through the
    // number formatting.
    QVERIFY(!pendingSizeText().contains(QLatin1Char('2')));
    r.FDate.clear();
    QCOMPARE(columnText(r, 1, options, us), QString());
}

// The lister's bytes: an unknown size and a total not summed yet are both
// written as "-".
void TestRowTexts::rowTextBytesSizes()
{
    const auto us = platform::ProcessFormatSettings::unitedStatesEnglish();
    ResultList list(us);
    // Two file records share a path: one has a size and one has the unknown size -1.
    for (const int64_t size : {int64_t(1234567), int64_t(-1)}) {
        NewRecord r;
        r.fullPath = "/d/a";
        r.nameOffset = 3;
        r.length16 = 4;
        r.size = size;
        r.localMinute = platform::kNoLocalMinute;
        list.append(r);
    }
    NewRecord folder;
    folder.fullPath = "/d/sub/";
    folder.length16 = 6;
    folder.folder = true;
    folder.localMinute = platform::kNoLocalMinute;
    // appendPending adds the folder as a total not yet summed, which gives the third expected "-".
    list.appendPending(folder);

    // The writer takes the list's date format and the same US settings, so its grouping matches
    // columnText.
    RowTextBytes bytes(list.dateFormat(), us);
    QStringList sizes;
    // Each row is written into a fresh string whose tab-separated field 3 is the size cell. The
    // sizes are collected in the order forEachRaw visits the rows, which the expected list takes
    // to be the order appended.
    list.forEachRaw([&](const ResultList::RawView& view) {
        std::string out;
        bytes.append(out, view);
        sizes << QString::fromStdString(out).split(QLatin1Char('\t')).value(3);
    });
    QCOMPARE(sizes, (QStringList{"1,234,567", "-", "-"}));
}

// The initializer fields are kind, size changed, date changed and size difference. Added and
// Removed show a word whatever the difference is. Changed with the size flag shows the signed
// difference with grouping and a "+" for growth, and that text wins when both flags are set. With
// only the date flag it shows "Date".
void TestRowTexts::changeTexts_data()
{
    QTest::addColumn<RecordChange>("change");
    QTest::addColumn<QString>("us");
    QTest::addColumn<QString>("german");
    // A default RecordChange means the record was not compared, and it gives an empty text in both
    // locales.
    QTest::newRow("not compared") << RecordChange() << QString() << QString();
    QTest::newRow("added") << RecordChange{RecordChange::Added, false, false, 1234}
                           << QStringLiteral("Added") << QStringLiteral("Added");
    QTest::newRow("removed") << RecordChange{RecordChange::Removed, false, false, -1234}
                             << QStringLiteral("Removed") << QStringLiteral("Removed");
    QTest::newRow("grown") << RecordChange{RecordChange::Changed, true, true, 1'234'567}
                           << QStringLiteral("+1,234,567") << QStringLiteral("+1.234.567");
    QTest::newRow("shrunk") << RecordChange{RecordChange::Changed, true, false, -4096}
                            << QStringLiteral("-4,096") << QStringLiteral("-4.096");
    QTest::newRow("touched") << RecordChange{RecordChange::Changed, false, true, 0}
                             << QStringLiteral("Date") << QStringLiteral("Date");
    // A size that changed on one side only (unknown on the other).
    QTest::newRow("size, no difference") << RecordChange{RecordChange::Changed, true, false, 0}
                                         << QStringLiteral("Size") << QStringLiteral("Size");
}

void TestRowTexts::changeTexts()
{
    QFETCH(RecordChange, change);
    QFETCH(QString, us);
    QFETCH(QString, german);
    // The change word does not depend on locale, while the difference uses each locale's group
    // separator.
    QCOMPARE(changeText(change, platform::ProcessFormatSettings::unitedStatesEnglish()), us);
    QCOMPARE(changeText(change, platform::ProcessFormatSettings::german()), german);
    TMyRecord r;
    r.FChange = change;
    // The change column must show exactly what changeText gives for US settings, even with default
    // options.
    QCOMPARE(columnText(r, kChangeColumn, RowTextOptions(),
                        platform::ProcessFormatSettings::unitedStatesEnglish()),
             us);
    QCOMPARE(columnCaption(kChangeColumn), QStringLiteral("Change"));
}

// A folder uses slot 0 whatever its index or the icon setting. A file uses slot 1 when icons are
// off, and its cached index when they are on. A file with icons on and index -1 gets no value,
// read here as -1 through value_or, meaning its icon is still to be fetched.
void TestRowTexts::pictureSlot_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("showIcons");
    QTest::addColumn<int>("imageIndex");
    QTest::addColumn<int>("expected"); // -1: the icon must be fetched

    QTest::newRow("folder, icons on") << true << true << 0 << 0;
    QTest::newRow("folder, icons off") << true << false << 0 << 0;
    QTest::newRow("folder ignores its index") << true << true << 7 << 0;
    QTest::newRow("file, icons off") << false << false << 5 << 1;
    QTest::newRow("file, icons off, not fetched") << false << false << -1 << 1;
    QTest::newRow("file, cached slot") << false << true << 5 << 5;
    QTest::newRow("file, not fetched") << false << true << -1 << -1;
}

void TestRowTexts::pictureSlot()
{
    QFETCH(bool, folder);
    QFETCH(bool, showIcons);
    QFETCH(int, imageIndex);
    QFETCH(int, expected);
    QCOMPARE(RowPictureSlot(folder, showIcons, imageIndex).value_or(-1), expected);
}

// Runs the tests without a GUI application; the moc include supplies the meta-object code for the
// Q_OBJECT class defined in this .cpp file.
QTEST_GUILESS_MAIN(TestRowTexts)
#include "tst_row_texts.moc"
