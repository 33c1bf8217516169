// The Filters dialog of the main window: its controls, what it stores and
// restores, bad input, the status bar panel, and the limits applied to a
// search.

#include "app/app_form.h"
#include "app/elided_label.h"
#include "app/filters_dialog.h"
#include "app/result_list_model.h"
#include "app_fixture.h"
#include "temp_tree.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>

namespace {

// Filters that were opened earlier may remain hidden children of the window, so only the visible
// dialog is returned, or nullptr.
FiltersDialog* openFilters(TAppForm& form)
{
    form.action("Filters1")->trigger();
    const QList<FiltersDialog*> dialogs = form.findChildren<FiltersDialog*>();
    for (FiltersDialog* d : dialogs) {
        if (d->isVisible())
            return d;
    }
    return nullptr;
}

void clickButton(FiltersDialog& dialog, QDialogButtonBox::StandardButton which)
{
    dialog.buttons->button(which)->click();
}

// findText gives -1 for a unit the box does not list, and setCurrentIndex(-1) leaves the box with
// no current unit.
void setSize(QCheckBox* box, QSpinBox* amount, QComboBox* unit, int value, const QString& unitText)
{
    box->setChecked(true);
    amount->setValue(value);
    unit->setCurrentIndex(unit->findText(unitText));
}

// Turns every filter of the dialog off and clicks OK.
void acceptNoFilters(FiltersDialog& d)
{
    for (QCheckBox* box :
         {d.minSizeBox, d.maxSizeBox, d.modifiedFromBox, d.modifiedBeforeBox, d.depthBox})
        box->setChecked(false);
    d.excludeEdit->clear();
    clickButton(d, QDialogButtonBox::Ok);
}

// Turns every filter of the dialog on with these values and clicks OK.
struct AllFilters {
    int minSize;
    const char* minUnit;
    int maxSize;
    const char* maxUnit;
    QDate from;
    QDate before;
    int depth;
    const char* masks;
};
// Turns on every box before setting its value, because a value control is enabled only together
// with its box.
void acceptAllFilters(FiltersDialog& d, const AllFilters& f)
{
    setSize(d.minSizeBox, d.minSizeAmount, d.minSizeUnit, f.minSize, f.minUnit);
    setSize(d.maxSizeBox, d.maxSizeAmount, d.maxSizeUnit, f.maxSize, f.maxUnit);
    d.modifiedFromBox->setChecked(true);
    d.modifiedFromDate->setDate(f.from);
    d.modifiedBeforeBox->setChecked(true);
    d.modifiedBeforeDate->setDate(f.before);
    d.depthBox->setChecked(true);
    d.depthLevels->setValue(f.depth);
    d.excludeEdit->setText(f.masks);
    clickButton(d, QDialogButtonBox::Ok);
}

} // namespace

class TestAppFormFilters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menuEntryAndFirstState();
    void storedRestoredAndShown();
    void cancelChangesNothing();
    void badInputKeepsTheDialogOpen_data();
    void badInputKeepsTheDialogOpen();
    void limitsApplyToTheSearch();
    void storedBadMaskStartsNoSearch();
};

void TestAppFormFilters::menuEntryAndFirstState()
{
    AppFixture fx;
    auto form = fx.newForm();
    QMenu* settingsMenu = form->findChild<QMenu*>("Settings1");
    QVERIFY(settingsMenu->actions().contains(form->action("Filters1")));
    QVERIFY(form->filtersPanel->isHidden());

    FiltersDialog* d = openFilters(*form);
    QVERIFY(d);
    QVERIFY(d->isModal());
    QCOMPARE(d->windowTitle(), QStringLiteral("Filters"));
    for (QCheckBox* box :
         {d->minSizeBox, d->maxSizeBox, d->modifiedFromBox, d->modifiedBeforeBox, d->depthBox})
        QVERIFY2(!box->isChecked(), qPrintable(box->text()));
    // A value is enabled with its box.
    QVERIFY(!d->minSizeAmount->isEnabled() && !d->minSizeUnit->isEnabled());
    d->minSizeBox->setChecked(true);
    QVERIFY(d->minSizeAmount->isEnabled() && d->minSizeUnit->isEnabled());
    QVERIFY(!d->modifiedFromDate->isEnabled());
    // An unused date defaults to today.
    QCOMPARE(d->modifiedFromDate->date(), QDate::currentDate());
    QStringList units;
    for (int i = 0; i < d->minSizeUnit->count(); ++i)
        units << d->minSizeUnit->itemText(i);
    QCOMPARE(units, (QStringList{"bytes", "KB", "MB", "GB", "TB"}));
    QCOMPARE(d->excludeEdit->text(), QString());
    clickButton(*d, QDialogButtonBox::Cancel);
}

void TestAppFormFilters::storedRestoredAndShown()
{
    AppFixture fx;
    // The panel text lists the filters in dialog order. The ≥ and ≤ signs are UTF-8 in the source,
    // hence fromUtf8.
    const QString shown = QString::fromUtf8("Filters: size ≥ 1 MB, size ≤ 3 GB, modified on or "
                                            "after 2024-01-01, modified before 2024-02-01, "
                                            "depth ≤ 2, excluding *.o;.git");
    // Copied from the first window before it is destroyed, then compared with what a fresh window
    // restores from the settings alone.
    SearchFilters chosen;
    {
        auto form = fx.newForm();
        QPointer<FiltersDialog> d = openFilters(*form);
        acceptAllFilters(*d,
                         {1, "MB", 3, "GB", QDate(2024, 1, 1), QDate(2024, 2, 1), 2, "*.o;.git"});
        QTRY_VERIFY(d.isNull());
        QVERIFY(fx.messages.isEmpty());

        // A size is stored as its amount and unit apart ("1" and "MB"), not as a byte count. A box
        // is stored as ON or OFF.
        QCOMPARE(fx.storedValue("MinSizeOn"), QStringLiteral("ON"));
        QCOMPARE(fx.storedValue("MinSize"), QStringLiteral("1"));
        QCOMPARE(fx.storedValue("MinSizeUnit"), QStringLiteral("MB"));
        QCOMPARE(fx.storedValue("MaxSizeUnit"), QStringLiteral("GB"));
        QCOMPARE(fx.storedValue("ModifiedFrom"), QStringLiteral("2024-01-01"));
        QCOMPARE(fx.storedValue("ModifiedBefore"), QStringLiteral("2024-02-01"));
        QCOMPARE(fx.storedValue("MaxDepth"), QStringLiteral("2"));
        QCOMPARE(fx.storedValue("ExcludeMasks"), QStringLiteral("*.o;.git"));
        QVERIFY(!form->filtersPanel->isHidden());
        QCOMPARE(form->filtersPanel->text(), shown);
        chosen = form->searchFilters();
    }
    // The next start restores them, into the panel and the dialog.
    auto form = fx.newForm();
    QCOMPARE(form->searchFilters(), chosen);
    QVERIFY(!form->filtersPanel->isHidden());
    QCOMPARE(form->filtersPanel->text(), shown);
    QPointer<FiltersDialog> d = openFilters(*form);
    QVERIFY(d->minSizeBox->isChecked());
    QCOMPARE(d->minSizeAmount->value(), 1);
    QCOMPARE(d->maxSizeUnit->currentText(), QStringLiteral("GB"));
    QCOMPARE(d->modifiedBeforeDate->date(), QDate(2024, 2, 1));
    QCOMPARE(d->depthLevels->value(), 2);
    QCOMPARE(d->excludeEdit->text(), QStringLiteral("*.o;.git"));

    // Every filter off: the panel goes, the values stay for next time.
    acceptNoFilters(*d);
    QTRY_VERIFY(d.isNull());
    QVERIFY(form->filtersPanel->isHidden());
    QVERIFY(!form->searchFilters().isActive());
    // Only the on/off flag changes; MinSize keeps "1" so the dialog can offer the old amount next
    // time.
    QCOMPARE(fx.storedValue("MinSizeOn"), QStringLiteral("OFF"));
    QCOMPARE(fx.storedValue("MinSize"), QStringLiteral("1"));
}

void TestAppFormFilters::cancelChangesNothing()
{
    AppFixture fx;
    auto form = fx.newForm();
    QPointer<FiltersDialog> d = openFilters(*form);
    setSize(d->minSizeBox, d->minSizeAmount, d->minSizeUnit, 5, "KB");
    d->excludeEdit->setText("*.tmp");
    clickButton(*d, QDialogButtonBox::Cancel);
    QTRY_VERIFY(d.isNull());
    QVERIFY(!form->searchFilters().isActive());
    QVERIFY(form->filtersPanel->isHidden());
    // Null values mean the keys were never written, so Cancel neither applied nor stored anything.
    QVERIFY(fx.storedValue("MinSizeOn").isNull());
    QVERIFY(fx.storedValue("ExcludeMasks").isNull());
    d = openFilters(*form);
    QVERIFY(!d->minSizeBox->isChecked());
    QCOMPARE(d->excludeEdit->text(), QString());
}

using DialogStep = std::function<void(FiltersDialog&)>;
// Registering the step type lets each data row carry a lambda that fills the dialog, which QFETCH
// then hands to the test.
Q_DECLARE_METATYPE(DialogStep)

void TestAppFormFilters::badInputKeepsTheDialogOpen_data()
{
    QTest::addColumn<DialogStep>("enter");
    QTest::addColumn<QString>("message");
    QTest::newRow("bad mask") << DialogStep([](FiltersDialog& d) {
        d.excludeEdit->setText("*.o;[abc");
    }) << "Names to leave out: '[abc' is an invalid mask at (5)";
    QTest::newRow("smallest above largest")
        << DialogStep([](FiltersDialog& d) {
               setSize(d.minSizeBox, d.minSizeAmount, d.minSizeUnit, 2, "MB");
               // Sizes count in steps of 1024, so the smallest size, 2 MB, is 2097152 bytes and
               // the largest, 2047 KB, is only 2096128. The pair is rejected.
               setSize(d.maxSizeBox, d.maxSizeAmount, d.maxSizeUnit, 2047, "KB");
           })
        << "The smallest size (2 MB) is larger than the largest size (2047 KB): no entry could "
           "be listed.";
    QTest::newRow("before not after")
        << DialogStep([](FiltersDialog& d) {
               d.modifiedFromBox->setChecked(true);
               d.modifiedFromDate->setDate(QDate(2024, 5, 2));
               d.modifiedBeforeBox->setChecked(true);
               // "Modified before" lies one day before "Modified on or after", so no moment could
               // satisfy both.
               d.modifiedBeforeDate->setDate(QDate(2024, 5, 1));
           })
        << "\"Modified before\" (2024-05-01) must be a later day than \"Modified on or after\" "
           "(2024-05-02): no entry could be listed.";
}

void TestAppFormFilters::badInputKeepsTheDialogOpen()
{
    QFETCH(DialogStep, enter);
    QFETCH(QString, message);
    AppFixture fx;
    auto form = fx.newForm();
    QPointer<FiltersDialog> d = openFilters(*form);
    enter(*d);
    // The filters are read before OK so that, after the rejection, nothing the user entered can be
    // shown lost.
    const SearchFilters typed = d->filters();
    clickButton(*d, QDialogButtonBox::Ok);
    QCOMPARE(fx.messages.size(), 1);
    QCOMPARE(fx.messages.first().text, message);
    QCOMPARE(fx.messages.first().kind, MessageKind::Error);
    // Lets any pending close or deletion run, so a dialog that OK had closed would be gone before
    // the checks.
    QCoreApplication::processEvents();
    QVERIFY(!d.isNull());
    QVERIFY(d->isVisible());
    QCOMPARE(d->filters(), typed); // nothing typed is lost
    QVERIFY(!form->searchFilters().isActive());
    // A rejected OK must not even create settings.ini.
    QVERIFY(!fx.settingsExist());
}

void TestAppFormFilters::limitsApplyToTheSearch()
{
    // The days are local; each file's time is set relative to the local
    // midnights the limits stand for.
    const int64_t from = localMidnightUtcSeconds(QDate(2023, 1, 1));
    const int64_t before = localMidnightUtcSeconds(QDate(2025, 1, 1));
    const int64_t inside = localMidnightUtcSeconds(QDate(2024, 6, 1));
    struct Entry {
        const char* name;
        int64_t size;
        int64_t time;
    };
    // The limits are 2 KB = 2048 bytes up to 1 MB = 1048576 bytes, both bounds included. The dates
    // run from the first local moment of 2023-01-01, included, up to that of 2025-01-01, which is
    // left out. Depth 0 keeps only the chosen folder's own entries, and "*.o" removes skip.o.
    const Entry entries[] = {
        {"small.txt", 2047, inside},          // below the smallest size
        {"least.txt", 2048, inside},          // the smallest size itself
        {"most.txt", 1 << 20, inside},        // the largest size itself
        {"huge.txt", (1 << 20) + 1, inside},  // above the largest size
        {"fromEdge.txt", 4096, from},         // at the first moment of the first day
        {"early.txt", 4096, from - 1},        // the second before it
        {"lastSecond.txt", 4096, before - 1}, // the last second before the "before" day
        {"beforeEdge.txt", 4096, before},     // the first moment of the "before" day
        {"skip.o", 4096, inside},             // left out by its mask
        {"sub/inner.txt", 4096, inside},      // below the depth limit
    };
    TempTree tree;
    for (const Entry& e : entries) {
        tree.file(e.name, e.size);
        tree.setTime(e.name, e.time);
    }
    AppFixture fx;
    auto form = fx.newFormOn(tree.root());
    QPointer<FiltersDialog> d = openFilters(*form);
    acceptAllFilters(*d, {2, "KB", 1, "MB", QDate(2023, 1, 1), QDate(2025, 1, 1), 0, "*.o"});
    QTRY_VERIFY(d.isNull());

    // Files only keeps the root's record and the "sub" folder's record out of the list, so only
    // file names are compared.
    form->RadioButton2->click(); // files only
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    QVERIFY(fx.messages.isEmpty());
    QStringList names = shownNames(*form);
    for (QString& name : names)
        name = name.mid(tree.root().size() + 1);
    std::sort(names.begin(), names.end());
    // Of the ten files, only these four pass every limit. early.txt and beforeEdge.txt fail the
    // dates, small.txt and huge.txt the sizes, skip.o the mask and sub/inner.txt the depth.
    QCOMPARE(names, (QStringList{"fromEdge.txt", "lastSecond.txt", "least.txt", "most.txt"}));
    QVERIFY(form->filtersPanel->text().startsWith("Filters: size"));

    // With the filters off the same search lists everything again.
    d = openFilters(*form);
    acceptNoFilters(*d);
    QTRY_VERIFY(d.isNull());
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    // Files only still holds, so the count is exactly the ten files and no folder record.
    QCOMPARE(form->listModel()->rowCount(), int(std::size(entries)));
}

void TestAppFormFilters::storedBadMaskStartsNoSearch()
{
    TempTree tree;
    tree.file("a.txt");
    AppFixture fx;
    // The settings are written before the window starts, so the bad mask arrives without passing
    // through the dialog's check.
    fx.writeSettings({"[Settings]", "ExcludeMasks=*.o;[abc"});
    auto form = fx.newFormOn(tree.root());
    // The panel shows the stored mask as it is, even though it is invalid.
    QCOMPARE(form->filtersPanel->text(), QStringLiteral("Filters: excluding *.o;[abc"));
    form->Button1->click();
    // The error names the menu path to the dialog, since the mask came from the settings and not
    // from the dialog. The button stays "Start" and no row is listed.
    QCOMPARE(fx.messages.size(), 1);
    QCOMPARE(fx.messages.first().text,
             QStringLiteral("Names to leave out (Settings > Filters...): '[abc' is an invalid mask "
                            "at (5)"));
    QCOMPARE(form->Button1->text(), QStringLiteral("Start"));
    QCOMPARE(form->listModel()->rowCount(), 0);
}

QTEST_MAIN(TestAppFormFilters)
#include "tst_app_form_filters.moc"
