// The Settings menu's switches of the walk, "Stay on One File System" and
// "Follow Links to Folders": their first state, what they store and restore,
// the status bar's filters panel, and what they change in a search.

#include "app/app_form.h"
#include "app/elided_label.h"
#include "app/result_list_model.h"
#include "app_fixture.h"
#include "mount_guard.h"
#include "temp_tree.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>

namespace {

// The listed paths below `root`, sorted.
QStringList listedBelow(const TAppForm& form, const QString& root)
{
    // shownNames gives full paths, so each is cut after the root and its slash: for root "/t/r",
    // "/t/r/f0" becomes "f0" and the root's own entry "/t/r/" becomes "".
    QStringList names = shownNames(form);
    for (QString& name : names)
        name = name.mid(root.size() + 1);
    // Sorting makes the comparison independent of the order in which the search lists entries.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

class TestAppFormWalkBounds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedRestoredAndShown();
    void storedValuesRead_data();
    void storedValuesRead();
    void appliedToTheSearch();
};

void TestAppFormWalkBounds::storedRestoredAndShown()
{
    AppFixture fx;
    {
        auto form = fx.newForm();
        QAction* oneFs = form->action("OneFileSystem1");
        QAction* follow = form->action("FollowLinks1");
        const QList<QAction*> inMenu = form->findChild<QMenu*>("Settings1")->actions();
        QVERIFY(inMenu.contains(oneFs));
        QVERIFY(inMenu.contains(follow));
        QVERIFY(oneFs->isCheckable() && follow->isCheckable());
        QVERIFY(!oneFs->isChecked());
        // The two switches start in opposite states: Follow Links is on and One File System off.
        // The panel is hidden while both are at these defaults.
        QVERIFY(follow->isChecked());
        QVERIFY(form->filtersPanel->isHidden());
        QVERIFY(!fx.settingsExist());

        // Each trigger stores its value at once, with no search run.
        oneFs->trigger();
        QCOMPARE(fx.storedValue("OneFileSystem"), QStringLiteral("ON"));
        QCOMPARE(form->filtersPanel->text(), QStringLiteral("Filters: one file system"));
        follow->trigger();
        QCOMPARE(fx.storedValue("FollowLinks"), QStringLiteral("OFF"));
        QCOMPARE(form->filtersPanel->text(),
                 QStringLiteral("Filters: one file system, links to folders not followed"));
    }
    {
        // A new form on the same fixture reads the values the first form stored.
        auto form = fx.newForm();
        QVERIFY(form->action("OneFileSystem1")->isChecked());
        QVERIFY(!form->action("FollowLinks1")->isChecked());
        QCOMPARE(form->filtersPanel->text(),
                 QStringLiteral("Filters: one file system, links to folders not followed"));
        // Both switches go back to their defaults. Explicit OFF and ON values are stored, and the
        // panel hides again.
        form->action("OneFileSystem1")->trigger();
        form->action("FollowLinks1")->trigger();
        QCOMPARE(fx.storedValue("OneFileSystem"), QStringLiteral("OFF"));
        QCOMPARE(fx.storedValue("FollowLinks"), QStringLiteral("ON"));
        QVERIFY(form->filtersPanel->isHidden());
    }
    // Beside the Filters dialog's limits.
    fx.writeSettings({"[Settings]", "OneFileSystem=ON", "MaxDepthOn=ON", "MaxDepth=2"});
    // The walk filter is listed first, then the Filters dialog's depth limit, joined by ", ".
    auto form = fx.newForm();
    QCOMPARE(form->filtersPanel->text(), QStringLiteral("Filters: one file system, depth ≤ 2"));
}

void TestAppFormWalkBounds::storedValuesRead_data()
{
    QTest::addColumn<QString>("oneFileSystem");
    QTest::addColumn<QString>("followLinks");
    QTest::addColumn<bool>("oneChecked");
    QTest::addColumn<bool>("followChecked");
    // Only the exact texts "ON" and "OFF" move a switch off its default. Lower case, empty or
    // other words leave one-file-system off and follow-links on.
    QTest::newRow("exact") << "ON"
                           << "OFF" << true << false;
    QTest::newRow("other case: defaults") << "on"
                                          << "off" << false << true;
    QTest::newRow("empty: defaults") << ""
                                     << "" << false << true;
    QTest::newRow("other text: defaults") << "yes"
                                          << "no" << false << true;
}

void TestAppFormWalkBounds::storedValuesRead()
{
    QFETCH(QString, oneFileSystem);
    QFETCH(QString, followLinks);
    QFETCH(bool, oneChecked);
    QFETCH(bool, followChecked);
    // Each row gets its own fixture, so no earlier row's settings file is read.
    AppFixture fx;
    fx.writeSettings(
        {"[Settings]", "OneFileSystem=" + oneFileSystem, "FollowLinks=" + followLinks});
    auto form = fx.newForm();
    QCOMPARE(form->action("OneFileSystem1")->isChecked(), oneChecked);
    QCOMPARE(form->action("FollowLinks1")->isChecked(), followChecked);
}

void TestAppFormWalkBounds::appliedToTheSearch()
{
    TempTree tree;
    TempTree outside;
    tree.file("f0");
    outside.file("f9");
    // The link "out" inside the tree leads to the other tree's root, which holds f9.
    tree.symlink("out", outside.rootBytes());
    std::optional<MountGuard> tmp;
    if (runningAsRoot()) {
        tree.folder("tmp");
        // Mounting on tree/tmp puts a separate file system inside the tree. t1 is created after
        // the mount, so it lies on the mounted one.
        tmp.emplace(tree.path("tmp"));
        QVERIFY2(tmp->mounted(), tmp->failure().constData());
        tree.file("tmp/t1");
    }
    // With the default switches the walk enters the mount and lists both the mount point and t1.
    const QStringList mounted = runningAsRoot() ? QStringList{"tmp/", "tmp/t1"} : QStringList{};
    // With One File System on, the mount point itself is still listed but not entered.
    const QStringList notEntered = runningAsRoot() ? QStringList{"tmp/"} : QStringList{};

    AppFixture fx;
    auto form = fx.newFormOn(tree.root());
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    // Following links lists "out/" as a folder, together with f9 from the other tree.
    QCOMPARE(listedBelow(*form, tree.root()), QStringList({"", "f0", "out/", "out/f9"}) + mounted);

    // Both switches are changed before Start, so they apply to this search.
    form->action("FollowLinks1")->trigger();
    form->action("OneFileSystem1")->trigger();
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    // The unfollowed link is listed as plain "out", without the trailing slash, and nothing behind
    // it is listed.
    QCOMPARE(listedBelow(*form, tree.root()), QStringList({"", "f0", "out"}) + notEntered);
    QVERIFY(fx.messages.isEmpty());
    // The skip comes after the link checks, so a run without root still checks them.
    if (!runningAsRoot())
        QSKIP("the mount of this test needs root; the links were checked");
}

QTEST_MAIN(TestAppFormWalkBounds)
#include "tst_app_form_walk_bounds.moc"
