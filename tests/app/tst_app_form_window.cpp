// The main window as it starts: layout, captions, menus, the message box,
// the Case-Sensitive hint and the commands of the window itself.

#include "app/app_form.h"
#include "app/balloon_hint.h"
#include "app/elided_label.h"
#include "app/result_list_model.h"
#include "app/window_layout.h"
#include "app_fixture.h"
#include "compiled_locales.h"
#include "platform/local_time.h"
#include "ui/message_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Closes the modal window a command is about to open, once its event loop
// runs; commands without one leave the timer nothing to close.
void closeModalWindowSoon()
{
    // The timer fires once an event loop runs, which is the modal window's own loop when a command
    // opens one.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
}

// The captions of a menu's entries; "-" for a separator, "(hidden)" marks.
QStringList entries(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions()) {
        QString text = a->isSeparator() ? QStringLiteral("-") : a->text();
        if (!a->isVisible())
            text += QStringLiteral(" (hidden)");
        out.append(text);
    }
    return out;
}

// A 1280 x 800 area whose horizontal centre is 640, which is what the centring check in
// fitIntoArea expects.
QRect laptopArea()
{
    return QRect(0, 0, 1280, 800);
}

// The caption must match exactly, including the & marker; null is returned when no menu-bar entry
// has it.
QMenu* topMenu(TAppForm& form, const QString& caption)
{
    for (QAction* a : form.menuBar()->actions())
        if (a->text() == caption)
            return a->menu();
    return nullptr;
}

} // namespace

// Registering the type lets columnsFitTheLocalesTexts_data carry format settings in its rows
// through addColumn and QFETCH.
Q_DECLARE_METATYPE(platform::ProcessFormatSettings)

class TestAppFormWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initialStates();
    void listColumnsAndStatusBar();
    void clientAreaBelowMenuBar();
    void everyControlShownWhole_data();
    void everyControlShownWhole();
    void longFolderIsElided();
    void columnsFitTheLocalesTexts_data();
    void columnsFitTheLocalesTexts();
    void fitIntoArea_data();
    void fitIntoArea();
    void storedLayoutTexts();
    void layoutIsRemembered();
    void olderColumnLayoutsLoad_data();
    void olderColumnLayoutsLoad();
    void storedPlaceOffScreenIsBroughtBack();
    void mainMenu();
    void menusShareingAnAccessKeyAreReached();
    void contextMenu();
    void messageDialogButtons_data();
    void messageDialogButtons();
    void messageDialogHookAnswers();
    void caseSensitiveHint();
    void enterInFilterClicksStart();
    void onlineHelpOpensVendorPage();
    void aboutOpensANewModalWindowEachTime();
    void resetToDefaults();
    void exitClosesWindow();
};

void TestAppFormWindow::initialStates()
{
    AppFixture fx;
    auto form = fx.newForm();
    QCOMPARE(form->windowTitle(), QStringLiteral("Kestrab - Tindrel"));
    QCOMPARE(form->identity.AppVersion, QStringLiteral("5.2"));
    QVERIFY(form->RadioButton1->isChecked());
    QVERIFY(!form->RadioButton2->isChecked());
    QVERIFY(!form->RadioButton3->isChecked());
    QCOMPARE(form->RadioButton1->text(), QStringLiteral("Both"));
    QCOMPARE(form->RadioButton2->text(), QStringLiteral("Files"));
    QCOMPARE(form->RadioButton3->text(), QStringLiteral("Folders"));
    QCOMPARE(form->LabelDirectory->text(), QStringLiteral("[None]"));
    QCOMPARE(form->BitBtn1->text(), QStringLiteral("Change..."));
    QCOMPARE(form->EditFile->text(), QStringLiteral("*"));
    QCOMPARE(form->CheckBoxFile->text(), QStringLiteral("Case-Sensitive"));
    // Each check box is paired with its expected caption and first checked state.
    const QList<std::tuple<QCheckBox*, const char*, bool>> boxes = {
        {form->CheckBox3, "Include Subfolders", true},
        {form->CheckBox1, "Calculate Filesize", true},
        {form->CheckBox4, "Show Icons", false},
        {form->CheckBox2, "Hide Initial Path", false},
        {form->CheckBox6, "Hide File Extension", false},
        {form->CheckBoxFile, "Case-Sensitive", false},
    };
    for (const auto& [box, caption, checked] : boxes) {
        QCOMPARE(box->text(), QString::fromLatin1(caption));
        QCOMPARE(box->isChecked(), checked);
    }
    QCOMPARE(form->Button1->text(), QStringLiteral("Start"));
    QCOMPARE(form->Button2->text(), QStringLiteral("Export to File..."));
    QVERIFY(!form->Button2->isEnabled());
    QVERIFY(form->action(QStringLiteral("GroupbyFolderLevel1"))->isChecked());
    QVERIFY(!form->action(QStringLiteral("ShowResultsasFound1"))->isChecked());
    // ShowAsFound is false, which matches Group by Folder Level being the checked strategy.
    QVERIFY(!form->ShowAsFound);
    QVERIFY(form->SelectedFolder.isEmpty());
    QCOMPARE(form->StatusPanel1->text(), QString());
    QCOMPARE(form->StatusPanel2->text(), QString());
    QVERIFY(form->acceptDrops());
    // A first start stores nothing.
    QVERIFY(!fx.settingsExist());
}

void TestAppFormWindow::listColumnsAndStatusBar()
{
    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QAbstractItemModel* model = form->ListView1->model();
    const QStringList captions = {"Filename & Foldername", "Date Modified", "Type", "Size (bytes)",
                                  "Length"};
    const QList<int> widths = {335, 175, 70, 140, 60};
    // "Problem" is shown only for a check of names and paths, "Change" only
    // for a comparison.
    QCOMPARE(model->columnCount(), 7);
    QCOMPARE(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Problem"));
    QCOMPARE(model->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Change"));
    QVERIFY(form->ListView1->horizontalHeader()->isSectionHidden(5));
    QVERIFY(form->ListView1->horizontalHeader()->isSectionHidden(6));
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), captions.at(c));
        // At least the usual width; wider where the locale's texts need it.
        QVERIFY(form->ListView1->horizontalHeader()->sectionSize(c) >= widths.at(c));
        const auto align = model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
        // Only the name column's header is not centred.
        QCOMPARE(bool(align & Qt::AlignHCenter), c != 0);
    }
    QCOMPARE(form->ListView1->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(form->ListView1->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(form->ListView1->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(form->ListView1->showGrid());
    QCOMPARE(form->StatusPanel1->width(), 300);
    QVERIFY(form->StatusPanel2->width() >= 50);
    // The status bar lies below the list.
    QVERIFY(form->StatusBar1->mapTo(form.get(), QPoint()).y() >
            form->ListView1->mapTo(form.get(), QPoint()).y());
    QCOMPARE(form->centralWidget()->width(), 812);
}

void TestAppFormWindow::clientAreaBelowMenuBar()
{
    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->width(), 812);
    // 441 is the client height once the menu bar's own height is taken off the window's height.
    QCOMPARE(form->height() - form->menuBar()->height(), 441);
    QCOMPARE(form->centralWidget()->mapTo(form.get(), QPoint()).y(), form->menuBar()->height());
}

void TestAppFormWindow::everyControlShownWhole_data()
{
    QTest::addColumn<bool>("smallest");
    QTest::newRow("usual size") << false;
    QTest::newRow("made as small as it goes") << true;
}

void TestAppFormWindow::everyControlShownWhole()
{
    QFETCH(bool, smallest);
    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    if (smallest) {
        // The resize is applied asynchronously, so the size is polled until it reaches the
        // minimum.
        form->resize(form->minimumSize());
        QTRY_COMPARE(form->size(), form->minimumSize());
    }
    // controlsNotShownWhole describes each control cut off; its text is the failure message, and
    // an empty text means every control fits.
    QTRY_VERIFY2(controlsNotShownWhole(*form).isEmpty(), qPrintable(controlsNotShownWhole(*form)));
}

void TestAppFormWindow::longFolderIsElided()
{
    // A stored folder far wider than the window: the window keeps its size,
    // the label shows the start and the end of the path, the tooltip and
    // the label's text hold it whole.
    QString folder = QStringLiteral("/home/user");
    // "/home/user" has 10 characters and each segment adds 26, so nine segments give 244. Adding
    // "/the-end" makes 252, far wider than the window.
    while (folder.size() < 230)
        folder += QStringLiteral("/a-rather-long-folder-name");
    folder += QStringLiteral("/the-end");
    AppFixture fx;
    fx.writeSettings({"[Settings]", "LastFolder=" + folder});
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->width(), 812);
    QVERIFY(form->minimumSizeHint().width() <= 812);
    // text() keeps the whole path, while shownText() is what is painted.
    QCOMPARE(form->LabelDirectory->text(), folder);
    auto* label = qobject_cast<ElidedLabel*>(form->LabelDirectory);
    QVERIFY(label);
    const QString shown = label->shownText();
    // U+2026 is the horizontal ellipsis that marks where the middle of the path was cut.
    QVERIFY2(shown.startsWith(QStringLiteral("/home/user/")) && shown.endsWith("the-end") &&
                 shown.contains(QChar(0x2026)),
             qPrintable(shown));
    // The painted text fits within the label's contents width.
    QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());
    // Buttons and the status bar stay inside the window.
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             form->CheckBoxFile, form->Button2, form->StatusBar1, form->CheckBox6}) {
        // Each widget's rectangle is mapped into form coordinates and must lie inside the form.
        const QRect inWindow(w->mapTo(form.get(), QPoint()), w->size());
        QVERIFY2(form->rect().contains(inWindow), qPrintable(w->objectName()));
    }

    // A folder chosen later is elided the same way and named whole in the
    // tooltip.
    form->AddMyFolder(folder + QStringLiteral("/more"));
    QCOMPARE(form->width(), 812);
    QCOMPARE(form->LabelDirectory->toolTip(), folder + QStringLiteral("/more"));
}

void TestAppFormWindow::columnsFitTheLocalesTexts_data()
{
    QTest::addColumn<QString>("locale"); // compiled from the system's sources; empty: given
    QTest::addColumn<platform::ProcessFormatSettings>("formats");
    QTest::newRow("en_US, AM/PM") << QString()
                                  << platform::ProcessFormatSettings::unitedStatesEnglish();
    QTest::newRow("de_DE") << QString() << platform::ProcessFormatSettings::german();
    QTest::newRow("ja_JP, era-free kanji date and time")
        << QStringLiteral("ja_JP") << platform::ProcessFormatSettings();
}

void TestAppFormWindow::columnsFitTheLocalesTexts()
{
    QFETCH(QString, locale);
    QFETCH(platform::ProcessFormatSettings, formats);
    // Rows with a locale name compile that locale. A non-empty result from compile skips the row.
    if (!locale.isEmpty()) {
        CompiledLocales locales;
        if (!locales.compile({locale}).isEmpty())
            QSKIP("the locale sources are not installed");
        locales.use(locale);
        // The formats are read while the compiled locale is in use, and the environment is
        // restored at once so later rows and tests see the usual one.
        formats = platform::readProcessFormatSettings();
        CompiledLocales::restoreEnvironment();
    }
    AppFixture fx;
    AppEnvironment env = fx.environment();
    env.formats = formats;
    TAppForm form(env);
    // A row for every month at 10:58 and 22:58 on a 28th, a large size and
    // a long length: each cell shows its whole text.
    for (int month = 1; month <= 12; ++month) {
        for (const int hour : {10, 22}) {
            NewRecord record;
            record.fullPath = "/data/report.txt";
            // "/data/" has six characters, so the name starts at "report.txt", and the whole
            // 16-character path gives length16 = 16.
            record.nameOffset = 6;
            record.length16 = 16;
            // This is the widest size the rows format, fifteen digits with their separators.
            record.size = 999'999'999'999'999;
            record.localMinute = platform::localMinuteFromCivil(2024, month, 28, hour, 58);
            form.resultList.append(record);
        }
    }
    // KacItemVarGuncelle and syncRowCount bring the appended records into the model; the count
    // check below confirms all 24 arrived.
    form.KacItemVarGuncelle();
    form.listModel()->syncRowCount();
    QCOMPARE(form.listModel()->rowCount(), 24);
    const QHeaderView* header = form.ListView1->horizontalHeader();
    const QList<int> described = {335, 175, 70, 140, 60};
    for (int c = 0; c < 5; ++c)
        QVERIFY(header->sectionSize(c) >= described.at(c));
    // The name column keeps exactly its usual width; only the other columns grow for the locale's
    // texts.
    QCOMPARE(header->sectionSize(0), 335);
    for (int row = 0; row < 24; ++row) {
        for (int c = 1; c < 5; ++c) {
            const QModelIndex index = form.listModel()->index(row, c);
            // The width a cell needs is its size hint plus one pixel, and it must fit in its
            // section.
            const int needed = form.ListView1->sizeHintForIndex(index).width() + 1;
            QVERIFY2(
                needed <= header->sectionSize(c),
                qPrintable(
                    index.data().toString() +
                    QStringLiteral(" needs %1, has %2").arg(needed).arg(header->sectionSize(c))));
        }
    }
    // Sizing the columns stores nothing.
    QVERIFY(!fx.settingsExist());
}

void TestAppFormWindow::fitIntoArea_data()
{
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("least");
    QTest::addColumn<QRect>("placed");
    const QRect laptop(0, 0, 1280, 800);
    // The frame passed in fitIntoArea is 4 pixels on the left, right and bottom and 24 on top, and
    // each row's expected rectangle follows from it.
    QTest::newRow("fits") << QRect(100, 100, 812, 461) << laptop << QSize()
                          << QRect(100, 100, 812, 461);
    // A client of 812 x 461 cannot fit in a 640 x 400 area, so it shrinks to 640-8 by 400-28 = 632
    // x 372 with its frame at 0,0. The least size of 600 x 300 is smaller and has no effect.
    QTest::newRow("scale factor 2 on 1280 x 800: as large as the area")
        << QRect(-86, -30, 812, 461) << QRect(0, 0, 640, 400) << QSize(600, 300)
        << QRect(4, 24, 632, 372);
    QTest::newRow("left of and above the screen")
        << QRect(-171, -40, 812, 461) << laptop << QSize() << QRect(4, 24, 812, 461);
    // The client is pulled back so the frame ends at the area's edge: x = 1280-4-812 = 464, y =
    // 800-4-461 = 335.
    QTest::newRow("beyond the bottom right")
        << QRect(1000, 700, 812, 461) << laptop << QSize() << QRect(464, 335, 812, 461);
    // The area starts at x 1280, and the client already lies inside it, so nothing moves.
    QTest::newRow("on a second screen") << QRect(1400, 100, 812, 461) << QRect(1280, 0, 1920, 1080)
                                        << QSize() << QRect(1400, 100, 812, 461);
    // A least size of 700 x 380 is above the shrunk 632 x 372, so it wins. The top-left is kept at
    // 4,24, which keeps the title bar inside the area.
    QTest::newRow("least size wider than the area: title bar stays reachable")
        << QRect(-50, -50, 812, 461) << QRect(0, 0, 640, 400) << QSize(700, 380)
        << QRect(4, 24, 700, 380);
}

void TestAppFormWindow::fitIntoArea()
{
    QFETCH(QRect, client);
    QFETCH(QRect, area);
    QFETCH(QSize, least);
    QFETCH(QRect, placed);
    const QMargins frame(4, 24, 4, 4);
    // An invalid QSize in a row means no least size, so zero is passed.
    QCOMPARE(fitClientIntoArea(client, frame, area, least.isValid() ? least : QSize(0, 0)), placed);
    // Centred: the frame's middle is the area's, when it fits.
    const QRect centred = centredClientInArea(QSize(400, 300), frame, laptopArea());
    QCOMPARE(centred.size(), QSize(400, 300));
    // A 400 x 300 client gets a 408 x 328 frame. Its centre must lie within one pixel of x 640,
    // allowing for integer rounding.
    QVERIFY(qAbs(centred.marginsAdded(frame).center().x() - 640) <= 1);
}

void TestAppFormWindow::storedLayoutTexts()
{
    // The position may be negative, but the text needs exactly four integers and a zero width is
    // refused.
    QCOMPARE(parseWindowGeometry("10,-20,812,461"), std::optional<QRect>(QRect(10, -20, 812, 461)));
    for (const char* bad : {"", "10,20,812", "10,20,0,461", "a,b,c,d", "1,2,3,4,5"})
        QVERIFY2(!parseWindowGeometry(QLatin1String(bad)), bad);
    QCOMPARE(windowGeometryText(QRect(10, -20, 812, 461)), QStringLiteral("10,-20,812,461"));
    // Widths need exactly the given count of positive integers; a space after a comma is accepted.
    QCOMPARE(parseColumnWidths("335, 175,70,140,60", 5),
             std::optional<QList<int>>({335, 175, 70, 140, 60}));
    for (const char* bad : {"335,175,70,140", "335,0,70,140,60", "335,x,70,140,60"})
        QVERIFY2(!parseColumnWidths(QLatin1String(bad), 5), bad);
    // The order must be a permutation of 0 to count-1: a duplicate, an index out of range or a
    // short list is refused.
    QCOMPARE(parseColumnOrder("4,0,1,2,3", 5), std::optional<QList<int>>({4, 0, 1, 2, 3}));
    for (const char* bad : {"0,0,1,2,3", "0,1,2,3,5", "0,1,2,3"})
        QVERIFY2(!parseColumnOrder(QLatin1String(bad), 5), bad);
}

void TestAppFormWindow::layoutIsRemembered()
{
    AppFixture fx;
    QRect geometry;
    {
        auto form = fx.newForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QHeaderView* header = form->ListView1->horizontalHeader();
        // Column 1 is widened to 260, and Length, logical column 4, is dragged to the first place.
        header->resizeSection(1, 260);
        header->moveSection(header->visualIndex(4), 0);
        // The hidden Problem and Change columns keep their usual widths.
        QTRY_VERIFY(fx.storedValue("ColumnWidths").startsWith(QStringLiteral("335,260,")));
        const QStringList widths = fx.storedValue("ColumnWidths").split(QLatin1Char(','));
        QCOMPARE(widths.size(), 7);
        // Seven widths are stored, hidden columns included. Columns 2 to 4 match their current
        // sections, and the hidden Problem column is stored as 300.
        QCOMPARE(widths.mid(2, 4), (QStringList{QString::number(header->sectionSize(2)),
                                                QString::number(header->sectionSize(3)),
                                                QString::number(header->sectionSize(4)), "300"}));
        QVERIFY(widths.at(6).toInt() >= 140);
        // The Problem and Change columns stand after the name column.
        QCOMPARE(fx.storedValue("ColumnOrder"), QStringLiteral("4,0,5,6,1,2,3"));
        form->setGeometry(QRect(50, 60, 900, 500));
        geometry = form->geometry();
        // Closing the window writes its geometry; before that no geometry is checked.
        form->close();
        QCOMPARE(fx.storedValue("WindowGeometry"), windowGeometryText(geometry));
        // The window is not maximized, and this key reads back empty.
        QCOMPARE(fx.storedValue("WindowMaximized"), QString());
    }
    auto form = fx.newForm();
    const QHeaderView* header = form->ListView1->horizontalHeader();
    QCOMPARE(header->sectionSize(1), 260);
    // Visual place 0 holds logical column 4, so the stored order was applied.
    QCOMPARE(header->logicalIndex(0), 4);
    QCOMPARE(form->geometry(), geometry);
    // The other keys are untouched.
    QCOMPARE(fx.storedValue("ListType"), QString());
}

void TestAppFormWindow::olderColumnLayoutsLoad_data()
{
    QTest::addColumn<QString>("widths");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QList<int>>("expectedOrder");
    // A five-entry layout has no Problem or Change column. Both are inserted after the name
    // column, so 4,0,1,2,3 becomes 4,0,5,6,1,2,3.
    QTest::newRow("five, before the Problem column")
        << "335,260,71,141,61"
        << "4,0,1,2,3" << QList<int>{4, 0, 5, 6, 1, 2, 3};
    // A six-entry layout already places column 5, so only column 6 is inserted after the name
    // column.
    QTest::newRow("six, before the Change column")
        << "335,260,71,141,61,301"
        << "5,4,0,1,2,3" << QList<int>{5, 4, 0, 6, 1, 2, 3};
}

void TestAppFormWindow::olderColumnLayoutsLoad()
{
    QFETCH(QString, widths);
    QFETCH(QString, order);
    QFETCH(QList<int>, expectedOrder);
    AppFixture fx;
    fx.writeSettings({"[Settings]", "ColumnWidths=" + widths, "ColumnOrder=" + order});
    auto form = fx.newForm();
    const QHeaderView* header = form->ListView1->horizontalHeader();
    QList<int> shownWidths;
    QList<int> shownOrder;
    for (int c = 0; c < 7; ++c) {
        shownWidths << header->sectionSize(c);
        shownOrder << header->logicalIndex(c);
    }
    // The columns the layout does not hold, hidden, take their place after
    // the name column.
    QCOMPARE(shownWidths, (QList<int>{335, 260, 71, 141, 61, 0, 0}));
    QCOMPARE(shownOrder, expectedOrder);
    QVERIFY(header->isSectionHidden(5));
    QVERIFY(header->isSectionHidden(6));
}

void TestAppFormWindow::storedPlaceOffScreenIsBroughtBack()
{
    AppFixture fx;
    // The stored geometry is larger than any screen and starts above and left of it. The column
    // order repeats 0, which parseColumnOrder refuses.
    fx.writeSettings({"[Settings]", "WindowGeometry=-500,-400,5000,3000", "ColumnOrder=0,0,0,0,0"});
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QRect area = form->screen()->availableGeometry();
    QVERIFY2(
        area.contains(form->frameGeometry()),
        qPrintable(QStringLiteral("%1 in %2")
                       .arg(windowGeometryText(form->frameGeometry()), windowGeometryText(area))));
    // The minimum width must itself fit the available area, otherwise the frame could not be
    // brought inside.
    QVERIFY(form->minimumSize().width() <= area.width());
    // A bad column order is passed over.
    QCOMPARE(form->ListView1->horizontalHeader()->logicalIndex(0), 0);
}

void TestAppFormWindow::mainMenu()
{
    AppFixture fx;
    auto form = fx.newForm();
    QStringList bar;
    for (QAction* a : form->menuBar()->actions())
        bar.append(a->text());
    QCOMPARE(bar, QStringList({"&File", "&Select", "&Settings", "&Help"}));
    QCOMPARE(entries(topMenu(*form, "&File")),
             QStringList({"Open List...", "Save List...", "Compare with Saved List...", "-",
                          "Check Names and Paths...", "-", "Export to File...",
                          "Entries Not Read...", "-", "E&xit"}));
    // Nothing to save or compare before a list is shown.
    QVERIFY(form->action("OpenList1")->isEnabled());
    QVERIFY(!form->action("SaveList1")->isEnabled());
    QVERIFY(!form->action("ComparewithSavedList1")->isEnabled());
    // Exit is the File menu's default entry.
    QCOMPARE(topMenu(*form, "&File")->defaultAction(), form->action("Exit1"));
    QCOMPARE(entries(topMenu(*form, "&Select")),
             QStringList({"Select All", "Select None", "Invert Selection", "-", "Find..."}));
    QCOMPARE(entries(topMenu(*form, "&Settings")),
             QStringList({"Search Strategy", "Stay on One File System", "Follow Links to Folders",
                          "-", "Count Hard Links Once", "Show Space on Disk", "-", "Filters...",
                          "Time Limit per Folder...", "-", "Reset to Defaults..."}));
    // Search Strategy is the submenu behind the Settings menu's first entry.
    QMenu* strategy = topMenu(*form, "&Settings")->actions().first()->menu();
    QCOMPARE(entries(strategy), QStringList({"Group by Folder Level", "Show Results as Found"}));
    QCOMPARE(entries(topMenu(*form, "&Help")),
             QStringList({"Online Help", "-", "Update Notifications (hidden)", "- (hidden)",
                          "Send &Feedback...", "&About..."}));
    QAction* updates = form->action("UpdateNotifications1");
    QVERIFY(updates->isChecked() && !updates->isEnabled());

    const QList<std::pair<const char*, QKeySequence>> shortcuts = {
        {"Exit1", QKeySequence(Qt::ALT | Qt::Key_F4)},
        {"OpenList1", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"SaveList1", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"SelectAll1", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"Find1", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"OnlineHelp1", QKeySequence(Qt::Key_F1)},
        {"Rename1", QKeySequence(Qt::Key_F2)},
        {"DeletefromList1", QKeySequence(Qt::Key_Delete)},
    };
    for (const auto& [name, keys] : shortcuts)
        QCOMPARE(form->action(QString::fromLatin1(name))->shortcut(), keys);
    // The context menu's own keys act only while the list has the focus.
    QCOMPARE(form->action("Rename1")->shortcutContext(), Qt::WidgetShortcut);
    QCOMPARE(form->action("DeletefromList1")->shortcutContext(), Qt::WidgetShortcut);
    QCOMPARE(form->action("SelectAll1")->shortcutContext(), Qt::WindowShortcut);

    // Choosing a strategy checks one item only and sets the flag.
    form->action("ShowResultsasFound1")->trigger();
    QVERIFY(form->ShowAsFound);
    QVERIFY(!form->action("GroupbyFolderLevel1")->isChecked());
    form->action("GroupbyFolderLevel1")->trigger();
    QVERIFY(!form->ShowAsFound);
    QVERIFY(!form->action("ShowResultsasFound1")->isChecked());
}

void TestAppFormWindow::menusShareingAnAccessKeyAreReached()
{
    // "&Select" and "&Settings" both answer Alt+S: each press moves on to
    // the next of them; a key of one menu only goes to that menu.
    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QMenu* select = topMenu(*form, "&Select");
    QMenu* settingsMenu = topMenu(*form, "&Settings");
    // The first Alt+S opens Select, which stands before Settings in the menu bar.
    QTest::keyClick(form.get(), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), select);
    // Each further Alt+S alternates between the two menus, three times in all.
    const QList<QMenu*> cycle = {settingsMenu, select, settingsMenu};
    for (QMenu* expected : cycle) {
        // Alt goes down on its own first, as a keyboard sends it.
        QWidget* open = QApplication::activePopupWidget();
        QTest::keyPress(open, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(open, Qt::Key_S, Qt::AltModifier);
        // Alt is released on whichever popup is active now, since the S press may have switched
        // menus.
        QTest::keyRelease(QApplication::activePopupWidget(), Qt::Key_Alt);
        QTRY_COMPARE(QApplication::activePopupWidget(), expected);
    }
    // Alt alone closes the open menu.
    QTest::keyPress(settingsMenu, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(settingsMenu, Qt::Key_Alt);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // Alt+H has only one menu with that key, so Help opens directly.
    QTest::keyClick(form.get(), Qt::Key_H, Qt::AltModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), topMenu(*form, "&Help"));
    // An entry's own key in the open menu still picks the entry.
    QString opened;
    // The timer records the title of the modal window the entry opens and closes it, so the key
    // press below returns.
    QTimer::singleShot(0, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->windowTitle();
            modal->close();
        }
    });
    // With Help open, Alt+A picks its "&About..." entry rather than any menu-bar entry.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(opened, QStringLiteral("About Tindrel"));
}

void TestAppFormWindow::contextMenu()
{
    AppFixture fx;
    auto form = fx.newForm();
    QCOMPARE(entries(form->PopupMenu1),
             QStringList({"Open", "Rename", "Show in Explorer", "-", "Copy Files to Clipboard",
                          "File Names", "-", "Select All", "Select None", "Invert Selection", "-",
                          "Remove from List", "Send to Recycle Bin", "Permanently Delete"}));
    QCOMPARE(form->PopupMenu1->defaultAction(), form->action("Open1"));
    // Entry 5, "File Names", carries the submenu with the two copy commands.
    QMenu* names = form->PopupMenu1->actions().at(5)->menu();
    QVERIFY(names);
    QCOMPARE(entries(names),
             QStringList({"Copy to Clipboard", "Copy to Clipboard (Include Paths)"}));
    // Every command is reachable by name and can be triggered.
    for (const char* name :
         {"Open1", "Rename1", "OpenwithExplorer1", "Copytoclipboard1", "CopytoClipboard2",
          "CopytoClipboardIncludePaths1", "DeletefromList1", "SendtoRecycleBin1", "DeleteFile1",
          "SelectAll1", "Selectnone1", "InvertSelection1", "Find1", "ExporttoFile1",
          "SendFeedback1", "About1"}) {
        QAction* a = form->action(QString::fromLatin1(name));
        QVERIFY2(a, name);
        // The closing timer is armed before each trigger, so a command that opens a modal window
        // does not block the loop.
        closeModalWindowSoon();
        a->trigger();
    }
    // No command raised a message dialog with nothing selected.
    QVERIFY(fx.messages.isEmpty());
}

void TestAppFormWindow::messageDialogButtons_data()
{
    QTest::addColumn<unsigned>("buttons");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("defaultResult");
    QTest::addColumn<int>("escapeResult");
    // Columns give the button mask, the captions passed in, the texts shown, and the results of
    // Enter and Escape. Enter gives Yes or OK; Escape gives Cancel when present, else No, else OK.
    QTest::newRow("OK") << unsigned(mbOK) << QStringList{"OK"} << QStringList{"OK"} << mrOK << mrOK;
    QTest::newRow("Yes No") << unsigned(mbYes | mbNo) << QStringList{"Yes", "No"}
                            << QStringList{"Yes", "No"} << mrYes << mrNo;
    // The mask's order does not matter: the captions still go to Yes then No.
    QTest::newRow("No Yes given in any order")
        << unsigned(mbNo | mbYes) << QStringList{"Ja", "Nein"} << QStringList{"Ja", "Nein"} << mrYes
        << mrNo;
    // Only Yes gets a given caption; No and Cancel keep their own texts, with No shown as "&No".
    QTest::newRow("Yes No Cancel") << unsigned(mbYes | mbNo | mbCancel) << QStringList{"Yes"}
                                   << QStringList{"Yes", "&No", "Cancel"} << mrYes << mrCancel;
    QTest::newRow("OK Cancel") << unsigned(mbOK | mbCancel) << QStringList{}
                               << QStringList{"OK", "Cancel"} << mrOK << mrCancel;
}

void TestAppFormWindow::messageDialogButtons()
{
    QFETCH(unsigned, buttons);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, shown);
    QFETCH(int, defaultResult);
    QFETCH(int, escapeResult);
    // The "\r" line breaks in the text come out as "\n" in the box.
    const MessageDialogRequest request =
        makeMessageDialogRequest(QStringLiteral("Line 1\r\rLine 3"), MessageKind::Warning, buttons,
                                 QStringLiteral("Warning"), captions);
    QCOMPARE(request.defaultResult, defaultResult);
    QCOMPARE(request.escapeResult, escapeResult);
    auto box = createMessageBox(request);
    QCOMPARE(box->windowTitle(), QStringLiteral("Warning"));
    QCOMPARE(box->text(), QStringLiteral("Line 1\n\nLine 3"));
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QStringList texts;
    for (QAbstractButton* b : box->buttons())
        texts.append(b->text());
    // Both lists are sorted, so only the set of captions is compared, not the buttons' order.
    texts.sort();
    QStringList expected = shown;
    expected.sort();
    QCOMPARE(texts, expected);
    // Each button carries its result in a "modalResult" property, which is how the default and
    // Escape buttons are matched to results.
    QCOMPARE(box->defaultButton()->property("modalResult").toInt(), defaultResult);
    QCOMPARE(box->escapeButton()->property("modalResult").toInt(), escapeResult);

    // The real box, answered with the keyboard.
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    // Escape clicks the escape button, whose result must be the row's escapeResult.
    QTest::keyClick(box.get(), Qt::Key_Escape);
    QVERIFY(box->clickedButton());
    QCOMPARE(box->clickedButton()->property("modalResult").toInt(), escapeResult);
}

void TestAppFormWindow::messageDialogHookAnswers()
{
    AppFixture fx;
    // The hook answers Yes without showing a box, and the request is recorded in fx.messages.
    fx.answer = [](const MessageDialogRequest&) { return mrYes; };
    QCOMPARE(ShowMessageDialog("Sure?", MessageKind::Confirmation, mbYes | mbNo, "Confirmation",
                               {"Yes", "No"}),
             mrYes);
    QCOMPARE(fx.messages.size(), 1);
    QCOMPARE(fx.messages.first().caption, QStringLiteral("Confirmation"));
    QCOMPARE(fx.messages.first().kind, MessageKind::Confirmation);
}

void TestAppFormWindow::caseSensitiveHint()
{
    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(!form->BalloonHint1->isVisible());
    QEvent enter(QEvent::Enter);
    // The Enter and Leave events are sent straight to the check box, so the hint does not depend
    // on the real mouse position.
    QCoreApplication::sendEvent(form->CheckBoxFile, &enter);
    QVERIFY(form->BalloonHint1->isVisible());
    QCOMPARE(form->BalloonHint1->title(),
             QStringLiteral("Wildcards can be used if Case-Sensitive is disabled"));
    QCOMPARE(form->BalloonHint1->text(),
             QStringLiteral("Wildcards are asterisks (*) or question marks (?).\rAn asterisk "
                            "matches any number of characters. A question mark matches a single "
                            "arbitrary character."));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(form->CheckBoxFile, &leave);
    QVERIFY(!form->BalloonHint1->isVisible());
}

void TestAppFormWindow::enterInFilterClicksStart()
{
    AppFixture fx;
    auto form = fx.newForm();
    // With no folder chosen, Start asks for one: the dialog shows that
    // Enter reached Start.
    QTest::keyClick(form->EditFile, Qt::Key_Return);
    QCOMPARE(fx.folderDialogStarts.size(), 1);
    // With Start disabled, the keypad's Enter key does nothing and the count stays at one.
    form->Button1->setEnabled(false);
    QTest::keyClick(form->EditFile, Qt::Key_Enter);
    QCOMPARE(fx.folderDialogStarts.size(), 1);
}

void TestAppFormWindow::onlineHelpOpensVendorPage()
{
    AppFixture fx;
    auto form = fx.newForm();
    form->action("OnlineHelp1")->trigger();
    QCOMPARE(fx.openedUrls.size(), 1);
    // Only the path and the scheme of the opened address are checked.
    QCOMPARE(fx.openedUrls.first().path(), QStringLiteral("/help/tindrel/"));
    QCOMPARE(fx.openedUrls.first().scheme(), QStringLiteral("https"));
}

void TestAppFormWindow::aboutOpensANewModalWindowEachTime()
{
    AppFixture fx;
    auto form = fx.newForm();
    for (int i = 0; i < 2; ++i) {
        QPointer<QWidget> shown;
        QString title;
        // The callback runs inside the About window's own loop, so it sees that window as the
        // active modal one.
        QTimer::singleShot(0, [&] {
            shown = QApplication::activeModalWidget();
            if (!shown)
                return;
            title = shown->windowTitle();
            // Each About window is a child of the form.
            QCOMPARE(shown->parentWidget(), form.get());
            shown->close();
        });
        form->action(QStringLiteral("About1"))->trigger();
        // The title is set before trigger returns, because the modal loop ran the timer.
        QCOMPARE(title, QStringLiteral("About Tindrel"));
        // Closing destroyed it; the next opening makes a new one.
        QTRY_VERIFY(shown.isNull());
    }
}

void TestAppFormWindow::resetToDefaults()
{
    AppFixture fx;
    auto form = fx.newForm();
    // Switching Show Icons writes the first settings file.
    form->CheckBox4->click();
    QVERIFY(fx.settingsExist());

    // Answering No leaves the settings file in place and asks for no restart.
    fx.answer = [](const MessageDialogRequest&) { return mrNo; };
    form->action("ResettoDefaults1")->trigger();
    QCOMPARE(fx.messages.size(), 1);
    const MessageDialogRequest& asked = fx.messages.first();
    QCOMPARE(asked.text, QStringLiteral("Restart Application?"));
    QCOMPARE(asked.caption, QStringLiteral("Confirmation"));
    QCOMPARE(asked.kind, MessageKind::Confirmation);
    QCOMPARE(asked.buttons, MessageButtons(mbYes | mbNo));
    QCOMPARE(asked.buttonCaptions, QStringList({"Yes", "No"}));
    QVERIFY(fx.settingsExist());
    QCOMPARE(fx.restarts, 0);

    // Answering Yes removes the settings file and asks for exactly one restart.
    fx.answer = [](const MessageDialogRequest&) { return mrYes; };
    form->action("ResettoDefaults1")->trigger();
    QVERIFY(!fx.settingsExist());
    QCOMPARE(fx.restarts, 1);
    // The next start shows the defaults.
    auto next = fx.newForm();
    QVERIFY(!next->CheckBox4->isChecked());
}

void TestAppFormWindow::exitClosesWindow()
{
    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->action("Exit1")->trigger();
    QVERIFY(!form->isVisible());
    // The layout was left unchanged, so closing through Exit writes no settings file.
    QVERIFY(!fx.settingsExist());
}

QTEST_MAIN(TestAppFormWindow)
#include "tst_app_form_window.moc"
