/*
 * Tests the update popup and the notifier that decides whether to show it. TNewVer is built
 * directly to check its position, its deferred showing, countdown, close button, link and
 * dragging. RecordingLauncher collects the URLs a click would open instead of opening them.
 * UpdateNotifier runs against a local TestVendorServer, with its store file in the server's
 * folder. The last test runs the whole main form through AppFixture. The notifier's timer slot is
 * polled: the first call starts the check, and later calls return true once the check has
 * finished.
 */
#include "app/app_form.h"
#include "app_fixture.h"
#include "platform/desktop/launcher.h"
#include "services/feedback_form.h"
#include "services/new_ver.h"
#include "services/update_notifier.h"
#include "vendor_server_fixture.h"
#include "window_input_fixture.h"

#include <QAbstractAnimation>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class RecordingLauncher : public platform::Launcher {
public:
    QList<QUrl> opened;
    // Records each URL instead of opening it, and reports success.
    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }

protected:
    // Calls done at once with false instead of showing anything.
    void callShowItems(const QStringList&, std::function<void(bool)> done) override { done(false); }
};

} // namespace

class TestUpdatePopup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void popupSitsTopRightAndOpens();
    void countdownClosesItOnTheEleventhTick();
    void closeButton();
    void linkOpensOnlyWebPages_data();
    void linkOpensOnlyWebPages();
    void dragMovesTheWindow_data();
    void dragMovesTheWindow();

    void notifierActsOnTheResult_data();
    void notifierActsOnTheResult();
    void notificationsItemWritesAtOnce();
    void mainWindowRunsTheCheckAndOpensFeedback();
};

void TestUpdatePopup::initTestCase()
{
    clearProxyEnvironment();
    // Qt's test mode points QStandardPaths at separate test locations, so stored settings stay
    // away from the user's own files.
    QStandardPaths::setTestModeEnabled(true);
}

void TestUpdatePopup::popupSitsTopRightAndOpens()
{
    TNewVer popup(QStringLiteral("Tindrel"), QStringLiteral("5.3"), QString());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // QRect::right() is one less than left + width, so right() + 1 is the screen's edge. The
    // 320-pixel popup sits 5 pixels in from the right and from the top.
    QCOMPARE(popup.pos(), QPoint(screen.right() + 1 - 320 - 5, screen.top() + 5));
    QCOMPARE(popup.size(), QSize(320, 68));
    QCOMPARE(popup.Label1->text(), QStringLiteral("UPDATE AVAILABLE"));
    QCOMPARE(popup.Label2->text(), QStringLiteral("Click to download Tindrel 5.3"));
    QVERIFY(popup.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(popup.windowFlags() & Qt::FramelessWindowHint);
    // The constructor does not show the popup; it appears once the event loop runs, which
    // QTRY_VERIFY allows.
    QVERIFY(!popup.isVisible());
    QTRY_VERIFY(popup.isVisible());
    // It is shown without taking focus from the window the user is in.
    QVERIFY(popup.testAttribute(Qt::WA_ShowWithoutActivating));
}

void TestUpdatePopup::countdownClosesItOnTheEleventhTick()
{
    TNewVer popup(QStringLiteral("Tindrel"), QStringLiteral("5.3"), QString());
    popup.TimerClose->stop(); // the ticks are given by hand below
    QTRY_VERIFY(popup.isVisible());
    // Ten ticks leave the popup open.
    for (int tick = 1; tick <= 10; ++tick)
        popup.TimerCloseTimer();
    // Until every fade has ended: the one that opened the popup, and one
    // that a tick too early would have started, which closes it at its end.
    QTRY_VERIFY(popup.findChildren<QAbstractAnimation*>().isEmpty());
    QVERIFY(popup.isVisible());
    // The eleventh tick starts the closing, which ends only after a fade, hence the wait.
    popup.TimerCloseTimer();
    QTRY_VERIFY(!popup.isVisible());
    QCOMPARE(popup.CloseCountdown, 0);
}

void TestUpdatePopup::closeButton()
{
    TNewVer popup(QStringLiteral("Tindrel"), QStringLiteral("5.3"), QString());
    QTRY_VERIFY(popup.isVisible());
    QTest::mouseClick(popup.Button1, Qt::LeftButton);
    // The close button hides the popup at once, with no fade to wait for.
    QVERIFY(!popup.isVisible());
}

void TestUpdatePopup::linkOpensOnlyWebPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("opened");
    const QString site = QStringLiteral("http://") + VendorHost();
    // Only the https page is opened as given. The empty page, a path, a file URL and another
    // scheme all open the vendor site over http instead.
    QTest::newRow("https page") << "https://www.kestrab.example/get"
                                << "https://www.kestrab.example/get";
    QTest::newRow("no page yet") << "" << site;
    QTest::newRow("file path") << "/usr/bin/xterm" << site;
    QTest::newRow("file scheme") << "file:///home" << site;
    QTest::newRow("other scheme") << "smb://server/share" << site;
}

void TestUpdatePopup::linkOpensOnlyWebPages()
{
    QFETCH(QString, page);
    QFETCH(QString, opened);
    RecordingLauncher recorder;
    platform::ScopedLauncherForTesting scoped(recorder);
    TNewVer popup(QStringLiteral("Tindrel"), QStringLiteral("5.3"), page);
    QTRY_VERIFY(popup.isVisible());
    // A right click opens nothing and leaves the popup up.
    QTest::mouseClick(popup.Label2, Qt::RightButton);
    QVERIFY(recorder.opened.isEmpty());
    QTest::mouseClick(popup.Label2, Qt::LeftButton);
    // A left click opens exactly one URL and closes the popup.
    QCOMPARE(recorder.opened, QList<QUrl>{QUrl(opened)});
    QVERIFY(!popup.isVisible());
}

void TestUpdatePopup::dragMovesTheWindow_data()
{
    QTest::addColumn<QString>("part");
    QTest::newRow("by the title") << "Label1";
    QTest::newRow("by the picture") << "Image1";
    QTest::newRow("by the link, which opens nothing") << "Label2";
}

void TestUpdatePopup::dragMovesTheWindow()
{
    QFETCH(QString, part);
    RecordingLauncher recorder;
    platform::ScopedLauncherForTesting scoped(recorder);
    TNewVer popup(QStringLiteral("Tindrel"), QStringLiteral("5.3"), QString());
    QTRY_VERIFY(popup.isVisible());
    QWidget* handle = part == QLatin1StringView("Label1")   ? static_cast<QWidget*>(popup.Label1)
                      : part == QLatin1StringView("Image1") ? static_cast<QWidget*>(popup.Image1)
                                                            : static_cast<QWidget*>(popup.Label2);
    const QPoint start = popup.pos();
    const QPoint grab = handle->mapToGlobal(QPoint(5, 5));
    // A right-button drag must not move the window.
    sendMouse(handle, QEvent::MouseButtonPress, Qt::RightButton, grab);
    sendMouse(handle, QEvent::MouseMove, Qt::RightButton, grab + QPoint(30, 12));
    QCOMPARE(popup.pos(), start);
    sendMouse(handle, QEvent::MouseButtonRelease, Qt::RightButton, grab);
    sendMouse(handle, QEvent::MouseButtonPress, Qt::LeftButton, grab);
    // The window follows the pointer's total offset from the press point, (-40, 20), not the sum
    // of the two moves.
    sendMouse(handle, QEvent::MouseMove, Qt::LeftButton, grab + QPoint(-30, 12));
    sendMouse(handle, QEvent::MouseMove, Qt::LeftButton, grab + QPoint(-40, 20));
    QCOMPARE(popup.pos(), start + QPoint(-40, 20));
    // The part moved with the pointer: the release lands on it.
    QVERIFY(handle->rect().contains(handle->mapFromGlobal(grab + QPoint(-40, 20))));
    sendMouse(handle, QEvent::MouseButtonRelease, Qt::LeftButton, grab + QPoint(-40, 20));
    // After the release, moving the pointer no longer drags.
    sendMouse(handle, QEvent::MouseMove, Qt::NoButton, grab);
    QCOMPARE(popup.pos(), start + QPoint(-40, 20));
    QCOMPARE(popup.size(), QSize(320, 68));
    // Dragging by the link opens nothing, even though its press and release both landed on it.
    QVERIFY(recorder.opened.isEmpty());
    QVERIFY(popup.isVisible());

    // A click after the drag is a click again.
    if (handle == popup.Label2) {
        QTest::mouseClick(popup.Label2, Qt::LeftButton);
        QCOMPARE(recorder.opened.size(), 1);
    }
}

void TestUpdatePopup::notifierActsOnTheResult_data()
{
    QTest::addColumn<bool>("notificationsOn");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("popup");
    // 5.3 differs from the identity's 5.2 and brings up the popup; a reply of 5.2 does not.
    QTest::newRow("new version announced") << true << "<version>5.3</version>" << true;
    QTest::newRow("same version") << true << "<version>5.2</version>" << false;
    // With notifications off in the store, no request reaches the server at all.
    QTest::newRow("notifications off") << false << "<version>5.3</version>" << false;
}

void TestUpdatePopup::notifierActsOnTheResult()
{
    QFETCH(bool, notificationsOn);
    QFETCH(QString, reply);
    QFETCH(bool, popup);
    TestVendorServer server;
    server.setReply(true, {200, reply.toStdString(), "text/plain", "", false});
    ScopedVendorEndpointForTesting scoped(server.endpoint());
    const QString store = server.folder() + QStringLiteral("/update.ini");
    if (!notificationsOn)
        QVERIFY(UpdateStore(store).writeShowUpdate(0));

    QWidget window;
    QMenu menu(&window);
    QAction* item = new QAction(QStringLiteral("Update Notifications"), &window);
    item->setCheckable(true);
    item->setChecked(true);
    // The item and separator start disabled and hidden; finishing the check must enable and reveal
    // them.
    item->setEnabled(false);
    item->setVisible(false);
    menu.addAction(item);
    QAction* separator = menu.addSeparator();
    separator->setVisible(false);
    UpdateNotifier notifier(testIdentity(), QStringLiteral("2026-12-13"), store, &window, item);

    // The first call starts the check and returns false. Polling the same slot returns true once
    // the check is done, within 30 seconds.
    QVERIFY(!notifier.TimerCheckerTimer()); // starts the check
    QVERIFY(notifier.checkStarted());
    QTRY_VERIFY_WITH_TIMEOUT(notifier.TimerCheckerTimer(), 30000);
    QVERIFY(item->isEnabled());
    QVERIFY(item->isVisible());
    QVERIFY(separator->isVisible());
    // The check mark mirrors the stored setting.
    QCOMPARE(item->isChecked(), notificationsOn);
    QCOMPARE(notifier.popup() != nullptr, popup);
    QCOMPARE(server.requests(true).size(), size_t(notificationsOn ? 1 : 0));
    if (popup)
        QTRY_VERIFY(notifier.popup()->isVisible());
}

void TestUpdatePopup::notificationsItemWritesAtOnce()
{
    TestVendorServer server;
    server.setReply(true, {200, "<version>5.2</version>", "text/plain", "", false});
    ScopedVendorEndpointForTesting scoped(server.endpoint());
    const QString store = server.folder() + QStringLiteral("/update.ini");
    QWidget window;
    QAction* item = new QAction(QStringLiteral("Update Notifications"), &window);
    item->setCheckable(true);
    item->setChecked(true);
    item->setEnabled(false);
    UpdateNotifier notifier(testIdentity(), QStringLiteral("2026-12-13"), store, &window, item);
    QObject::connect(item, &QAction::triggered, &notifier,
                     &UpdateNotifier::UpdateNotifications1Click);
    // The item stays disabled until the check finishes, so the triggers come after the poll.
    notifier.TimerCheckerTimer();
    QTRY_VERIFY_WITH_TIMEOUT(notifier.TimerCheckerTimer(), 30000);
    // trigger flips the checkable item, and the slot writes the new state to the store at once. A
    // fresh UpdateStore reads 0, then 1, back from the file.
    item->trigger();
    QVERIFY(!item->isChecked());
    QCOMPARE(UpdateStore(store).ShowUpdate(), 0);
    item->trigger();
    QVERIFY(item->isChecked());
    QCOMPARE(UpdateStore(store).ShowUpdate(), 1);
}

void TestUpdatePopup::mainWindowRunsTheCheckAndOpensFeedback()
{
    TestVendorServer server;
    server.setReply(true, {200, "<version>5.3</version>", "text/plain", "", false});
    ScopedVendorEndpointForTesting scoped(server.endpoint());
    // A first check of the day, whatever earlier runs stored.
    QFile::remove(
        UpdateStore::defaultFilePath(QStringLiteral("Kestrab"), QStringLiteral("Tindrel")));
    AppFixture fixture;
    std::unique_ptr<TAppForm> form = fixture.newForm();
    // The notifications item stays disabled until the form's own check has finished.
    QAction* item = form->action(QStringLiteral("UpdateNotifications1"));
    QVERIFY(!item->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(item->isEnabled(), 30000);
    // The check timer stops after one check, and exactly one request reached the server.
    QVERIFY(!form->TimerChecker->isActive());
    QCOMPARE(server.requests(true).size(), size_t(1));
    TNewVer* popup = form->findChild<TNewVer*>();
    QVERIFY(popup);
    QCOMPARE(popup->Label2->text(), QStringLiteral("Click to download Tindrel 5.3"));

    bool sawFeedback = false;
    // A zero-delay timer fires only when an event loop turns, which happens inside the modal
    // dialog that the trigger below opens. Rejecting the dialog lets the trigger return.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFeedbackForm*>(QApplication::activeModalWidget());
        sawFeedback = dialog && dialog->isModal();
        if (dialog)
            dialog->reject();
    });
    form->action(QStringLiteral("SendFeedback1"))->trigger();
    QVERIFY(sawFeedback);
    // No feedback dialog remains as a child of the form once it has been closed.
    QVERIFY(!form->findChild<TFeedbackForm*>());
}

// QTEST_MAIN builds a QApplication, which the widgets need.
QTEST_MAIN(TestUpdatePopup)
#include "tst_update_popup.moc"
