/*
 * Qt Test cases for the about window, TAboutBox. They cover its layout and texts, its pictures
 * drawn at a pixel ratio, the rain drawn in the margin around the panel, the Info menu and its
 * reopen guard, links and the license file opened through a launcher, the hidden picture's slide,
 * closing, and dragging the window. Each case builds an AboutFixture. The fixture installs a
 * recording launcher for its lifetime, answers and records every message dialog, and seeds the
 * rain with a fixed number so each run draws the same drops. init and cleanup swap the menu's
 * clock for the counter clock_, so a case moves time by adding to it instead of waiting.
 */
#include "platform/desktop/file_uri.h"
#include "platform/desktop/launcher.h"
#include "services/about_box.h"
#include "services/about_picture.h"
#include "services/menu_below.h"
#include "session/app_identity.h"
#include "ui/message_dialog.h"
#include "vendor/vendor_host.h"
#include "window_input_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Instead of opening anything, it keeps each URL in opened and reports success. Asking it to show
// items calls done(false) at once, before returning.
class RecordingLauncher : public platform::Launcher {
public:
    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;

protected:
    void callShowItems(const QStringList&, std::function<void(bool)> done) override { done(false); }
};

// The identity every about window here is built with; the cases expect "About Tindrel" as the
// title and "Tindrel 5.2" as the caption from it.
AppIdentity tindrel()
{
    return {QStringLiteral("Kestrab"), QStringLiteral("Tindrel"),
            QStringLiteral("Kestrab - Tindrel"), QStringLiteral("5.2")};
}

// An about window with a fixed rain, a recording launcher and answered
// message boxes; its program folder is an empty temporary folder.
class AboutFixture {
public:
    // useLauncher_ is declared after launcher, so launcher already exists when it is bound here.
    // The box is made in the body, once the dialog hook is set, so even a box the constructor
    // raises is answered.
    AboutFixture() : useLauncher_(launcher)
    {
        // Every request is answered with mrOK, so no dialog waits for a user, and each one is kept
        // for the case to check.
        setMessageDialogHook([this](const MessageDialogRequest& r) {
            messages.append(r);
            return mrOK;
        });
        // Seed 11 makes the rain the same on every run; the window has no parent.
        box = std::make_unique<TAboutBox>(tindrel(), programDir.path(), nullptr,
                                          std::make_unique<SeededRainRandom>(11));
    }
    // The hook captures this, so it is cleared before messages is destroyed.
    ~AboutFixture() { setMessageDialogHook(nullptr); }

    // An empty folder, so no license file exists in it unless a case writes one.
    QTemporaryDir programDir;
    RecordingLauncher launcher;
    QList<MessageDialogRequest> messages;
    std::unique_ptr<TAboutBox> box;

private:
    platform::ScopedLauncherForTesting useLauncher_;
};

// True only when the file opens and every byte is written; a short write counts as failure.
// WriteOnly empties any file already there.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// True when any pixel of the image inside the rectangle (logical
// coordinates) is not black.
bool anyLight(const QImage& image, const QRect& logical)
{
    // Maps the logical rectangle to device pixels. QRect::right() is left + width - 1, so the far
    // edge is taken as right() + 1, scaled, then less one. For example, a 10-wide rectangle at
    // ratio 1.25 gives qFloor(12.5) - 1 = 11, so pixel columns 0 to 11.
    const qreal dpr = image.devicePixelRatio();
    const QRect r(
        QPoint(qFloor(logical.left() * dpr), qFloor(logical.top() * dpr)),
        QPoint(qFloor((logical.right() + 1) * dpr) - 1, qFloor((logical.bottom() + 1) * dpr) - 1));
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0)
                return true;
    return false;
}

// Sends a mouse event at a screen position to the widget; ignored events
// pass on to its parents as they do from the window system.

} // namespace

class TestAboutBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void window_showsItsTextsAndControls();
    void pictures_areDrawnForThePixelRatio_data();
    void pictures_areDrawnForThePixelRatio();
    void rain_fallsInTheMarginAndSurvivesRepaint();
    void rain_resizeKeepsTheGridOfTheStart();
    void menuGuard_data();
    void menuGuard();
    void infoMenu_closingClickDoesNotReopen();
    void links_openThroughTheLauncher_data();
    void links_openThroughTheLauncher();
    void license_data();
    void license();
    void hiddenPicture_slidesOutAndBack();
    void closing_data();
    void closing();
    void dragging_data();
    void dragging();

private:
    // Milliseconds the menu clock reports; init sets it to 10000 before each case.
    qint64 clock_ = 0;
};

void TestAboutBox::init()
{
    clock_ = 10000;
    // The lambda captures this, so cleanup clears it before the test object could go away.
    setMenuClockForTesting([this] { return clock_; });
}

void TestAboutBox::cleanup()
{
    setMenuClockForTesting(nullptr);
}

void TestAboutBox::window_showsItsTextsAndControls()
{
    AboutFixture f;
    TAboutBox& box = *f.box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QCOMPARE(box.windowTitle(), QStringLiteral("About Tindrel"));
    // The fixed size the rain grid is counted from: 446 / 8 columns and 374 / 12 rows.
    QCOMPARE(box.size(), QSize(446, 374));
    QVERIFY(box.isModal());
    QVERIFY(box.windowFlags().testFlag(Qt::Tool));
    QVERIFY(box.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!box.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!box.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    QCOMPARE(box.Label2->text(), QStringLiteral("Tindrel 5.2"));
    QCOMPARE(box.BitBtn1->text(), QStringLiteral("OK"));
    QCOMPARE(box.BitBtn2->text(), QStringLiteral("Info"));
    QVERIFY(!box.BitBtn2->icon().isNull());
    // The address label shows the vendor host as both text and tool tip, underlined like a link.
    QCOMPARE(box.Label5->text(), VendorHost());
    QCOMPARE(box.Label5->toolTip(), VendorHost());
    QVERIFY(box.Label5->font().underline());
    const QList<QAction*> entries = box.PopupMenu1->actions();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0)->text(), QStringLiteral("Acknowledgements..."));
    QCOMPARE(entries.at(1)->text(), QStringLiteral("How to uninstall..."));
    QCOMPARE(entries.at(2)->text(), QStringLiteral("License..."));

    // Geometries are in logical pixels relative to each widget's parent.
    QCOMPARE(box.Panel1->geometry(), QRect(48, 42, 350, 291));
    QCOMPARE(box.Image1->geometry(), QRect(10, 123, 32, 32));
    QCOMPARE(box.BitBtn1->geometry(), QRect(49, 226, 122, 33));
    QCOMPARE(box.BitBtn2->geometry(), QRect(177, 226, 122, 33));
    // The hidden picture: centred, beneath the panel, not shown.
    QCOMPARE(box.PanelEgg->geometry(), QRect((446 - 324) / 2, (374 - 220) / 2, 324, 220));
    QCOMPARE(box.ImageEgg->geometry(), QRect(2, 3, 320, 214));
    QVERIFY(!box.PanelEgg->isVisible());
    // Qt paints later siblings over earlier ones, so PanelEgg coming earlier in the child list
    // keeps it under Panel1.
    QVERIFY(box.children().indexOf(box.PanelEgg) < box.children().indexOf(box.Panel1));
    QVERIFY(!box.TimerEgg->isActive());
}

// pixels is logical times ratio, and half pixels come out as the next whole pixel: 320 x 214 at
// 1.5 gives 480 x 321, and 10 x 6 at 1.25 gives 12.5 x 7.5, so 13 x 8. A source that does not
// exist gives a null pixmap of 0 x 0.
void TestAboutBox::pictures_areDrawnForThePixelRatio_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QSize>("logical");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("pixels");

    QTest::newRow("logo at 96 dpi")
        << ":/about/logo.svg" << QSize(344, 105) << 1.0 << QSize(344, 105);
    QTest::newRow("logo at 192 dpi")
        << ":/about/logo.svg" << QSize(344, 105) << 2.0 << QSize(688, 210);
    QTest::newRow("cat at 144 dpi")
        << ":/about/cat.svg" << QSize(320, 214) << 1.5 << QSize(480, 321);
    QTest::newRow("arrow at 120 dpi")
        << ":/about/arrow.svg" << QSize(10, 6) << 1.25 << QSize(13, 8);
    QTest::newRow("missing picture") << ":/about/none.svg" << QSize(10, 6) << 1.0 << QSize(0, 0);
}

void TestAboutBox::pictures_areDrawnForThePixelRatio()
{
    QFETCH(QString, source);
    QFETCH(QSize, logical);
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixels);

    AboutFixture f; // makes the pictures' resources available
    const QPixmap p = renderScalablePicture(source, logical, ratio);
    QCOMPARE(p.size(), pixels);
    // A null pixmap has no ratio or contents to check.
    if (p.isNull())
        return;
    QCOMPARE(p.devicePixelRatio(), ratio);
    // At least one pixel inside the logical area must be drawn, so an empty transparent pixmap of
    // the right size fails.
    QVERIFY(anyLight(p.toImage(), QRect(QPoint(0, 0), logical)));
}

void TestAboutBox::rain_fallsInTheMarginAndSurvivesRepaint()
{
    AboutFixture f;
    TAboutBox& box = *f.box;
    // The rain starts with the window's construction, before it is shown, and steps every 50 ms.
    QVERIFY(box.tmTimer->isActive());
    QCOMPARE(box.tmTimer->interval(), 50);
    // One column per 8 logical pixels and one row per 12: 446 / 8 = 55 columns, 374 / 12 = 31
    // rows, and two drops per column gives 110.
    QCOMPARE(box.rain().matrixWidth(), 446 / 8);
    QCOMPARE(box.rain().matrixHeight(), 374 / 12);
    QCOMPARE(box.rain().dropCount(), 2 * (446 / 8));

    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Four steps at 50 ms give the drops time to reach both margins.
    QTRY_VERIFY(box.rain().tickCount() >= 4);

    // The margins end where Panel1 starts, at x 48 and y 42, so these are the parts of the rain
    // left uncovered.
    const QRect left(0, 0, 48, 374);
    const QRect top(0, 0, 446, 42);
    QVERIFY(anyLight(box.rainImage(), left));
    QVERIFY(anyLight(box.rainImage(), top));

    // A repaint shows what was drawn, in the margin, not a black window.
    box.tmTimer->stop();
    const QImage drawn = box.rainImage();
    // The grab is converted so that its pixels can be compared directly with the rain image's.
    const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), drawn.size());
    const qreal dpr = drawn.devicePixelRatio();
    for (const QRect& margin : {left, top}) {
        // The margin is scaled to device pixels so the same area is cut from both images at any
        // ratio.
        const QRect px(margin.topLeft() * dpr, margin.size() * dpr);
        QCOMPARE(shown.copy(px), drawn.copy(px));
    }
}

void TestAboutBox::rain_resizeKeepsTheGridOfTheStart()
{
    AboutFixture f;
    TAboutBox& box = *f.box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTRY_VERIFY(box.rain().tickCount() >= 2);
    const quint64 ticks = box.rain().tickCount();

    // The window grows to 600 x 500. The rain's surface follows the new size, but its grid and
    // drop count stay at 55 x 31 and 110, as counted when the window was made.
    box.setFixedSize(600, 500);
    QCOMPARE(box.rainImage().deviceIndependentSize().toSize(), QSize(600, 500));
    QCOMPARE(box.rain().matrixWidth(), 446 / 8);
    QCOMPARE(box.rain().matrixHeight(), 374 / 12);
    QCOMPARE(box.rain().dropCount(), 2 * (446 / 8));
    // The step count does not go back, so the resize did not restart the rain.
    QVERIFY(box.rain().tickCount() >= ticks);
    // The surface was cleared: nothing stands right of the old grid.
    QVERIFY(!anyLight(box.rainImage(), QRect(446, 0, 154, 500)));
}

// The guard refuses to show the same menu from the same button within 100 ms of its closing. 99 ms
// is refused and 100 ms is allowed. A different button or a different menu is always allowed.
void TestAboutBox::menuGuard_data()
{
    QTest::addColumn<qint64>("afterClose");
    QTest::addColumn<bool>("sameButton");
    QTest::addColumn<bool>("sameMenu");
    QTest::addColumn<bool>("mayShow");

    QTest::newRow("the click that closed it") << qint64(0) << true << true << false;
    QTest::newRow("99 ms later") << qint64(99) << true << true << false;
    QTest::newRow("100 ms later") << qint64(100) << true << true << true;
    QTest::newRow("another button") << qint64(10) << false << true << true;
    QTest::newRow("another menu") << qint64(10) << true << false << true;
}

void TestAboutBox::menuGuard()
{
    QFETCH(qint64, afterClose);
    QFETCH(bool, sameButton);
    QFETCH(bool, sameMenu);
    QFETCH(bool, mayShow);

    QWidget button1, button2;
    QMenu menu1, menu2;
    MenuReopenGuard guard;
    // With no closing recorded yet, the first show is allowed even at time 0.
    QVERIFY(guard.mayShow(&button1, &menu1, 0));
    // The menu closes at 500 ms, so the case compares against 500 plus afterClose.
    guard.closed(&button1, &menu1, 500);
    QCOMPARE(guard.mayShow(sameButton ? &button1 : &button2, sameMenu ? &menu1 : &menu2,
                           500 + afterClose),
             mayShow);
    // A refused call forgets the closing: the next click opens the menu.
    if (!mayShow)
        QVERIFY(guard.mayShow(&button1, &menu1, 500 + afterClose));
}

void TestAboutBox::infoMenu_closingClickDoesNotReopen()
{
    AboutFixture f;
    TAboutBox& box = *f.box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QTest::mouseClick(box.BitBtn2, Qt::LeftButton);
    QTRY_VERIFY(box.PopupMenu1->isVisible());
    // The menu opens at the button's bottom-left corner, in screen coordinates.
    QCOMPARE(box.PopupMenu1->pos(), box.BitBtn2->mapToGlobal(QPoint(0, box.BitBtn2->height())));
    // The menu carries the button that opened it in its popupComponent property.
    QCOMPARE(box.PopupMenu1->property("popupComponent").value<QObject*>(), box.BitBtn2);

    // The press on the button closes the menu; its click follows at once.
    box.PopupMenu1->hide();
    // 30 ms after the closing, inside the 100 ms guard, so this click is refused.
    clock_ += 30;
    box.BitBtn2->click();
    QVERIFY(!box.PopupMenu1->isVisible());

    // A later click opens it again.
    clock_ += 400;
    box.BitBtn2->click();
    QTRY_VERIFY(box.PopupMenu1->isVisible());
    box.PopupMenu1->hide();
}

void TestAboutBox::links_openThroughTheLauncher_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("url");

    // Acknowledgements go over https; the uninstall page and the address label go over plain http,
    // all on the vendor host.
    const QString host = VendorHost();
    QTest::newRow("Acknowledgements") << "Credits1"
                                      << "https://" + host + "/blog/credits-and-acknowledgements/";
    QTest::newRow("How to uninstall")
        << "Howtouninstall1"
        << "http://" + host + "/blog/how-to-uninstall-kestrab-software/";
    QTest::newRow("the address below the buttons") << "Label5"
                                                   << "http://" + host + "/";
}

void TestAboutBox::links_openThroughTheLauncher()
{
    QFETCH(QString, target);
    QFETCH(QString, url);

    AboutFixture f;
    TAboutBox& box = *f.box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The address label is clicked with a real mouse click: it opens its link and must not leave a
    // drag running.
    if (target == QLatin1String("Label5")) {
        QTest::mouseClick(box.Label5, Qt::LeftButton);
        QVERIFY(!box.dragging());
    } else {
        (target == QLatin1String("Credits1") ? box.Credits1 : box.Howtouninstall1)->trigger();
    }
    // Exactly one URL is opened, and no message box is shown on success.
    QCOMPARE(f.launcher.opened, QList<QUrl>{QUrl(url)});
    QVERIFY(f.messages.isEmpty());
}

void TestAboutBox::license_data()
{
    QTest::addColumn<bool>("inProgramFolder");
    QTest::addColumn<bool>("inSecondFolder");
    QTest::addColumn<int>("opensFrom"); // 0 none, 1 program folder, 2 second folder

    QTest::newRow("in the program folder") << true << false << 1;
    QTest::newRow("installed only") << false << true << 2;
    QTest::newRow("both: the program folder first") << true << true << 1;
    QTest::newRow("nowhere") << false << false << 0;
}

void TestAboutBox::license()
{
    QFETCH(bool, inProgramFolder);
    QFETCH(bool, inSecondFolder);
    QFETCH(int, opensFrom);

    AboutFixture f;
    // The second folder searched, standing for the installed copy.
    QTemporaryDir installed;
    // Only a file counts: a folder of that name is skipped.
    if (!inProgramFolder)
        QVERIFY(QDir(f.programDir.path()).mkdir(QStringLiteral("license.txt")));
    else
        QVERIFY(writeFile(f.programDir.filePath(QStringLiteral("license.txt")), "MIT"));
    if (inSecondFolder)
        QVERIFY(writeFile(installed.filePath(QStringLiteral("license.txt")), "MIT"));
    // The search covers exactly these two folders. The "both" row shows that the program folder is
    // tried first.
    f.box->licenseFolders = {f.programDir.path(), installed.path()};

    f.box->LicensePrivacyPolicy1->trigger();

    // With no file found, nothing is opened and a single error box is shown. Its text is "File not
    // found!", its caption is "License", and it has only an OK button.
    if (opensFrom == 0) {
        QVERIFY(f.launcher.opened.isEmpty());
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages.first().text, QStringLiteral("File not found!"));
        QCOMPARE(f.messages.first().caption, QStringLiteral("License"));
        QCOMPARE(f.messages.first().kind, MessageKind::Error);
        QCOMPARE(f.messages.first().buttons, MessageButtons(mbOK));
        return;
    }
    const QTemporaryDir& folder = opensFrom == 1 ? f.programDir : installed;
    // The expected address is a file URL built the same way the window builds it.
    const QUrl expected = platform::fileUrl(folder.filePath(QStringLiteral("license.txt")));
    QCOMPARE(f.launcher.opened, QList<QUrl>{expected});
    QCOMPARE(expected.scheme(), QStringLiteral("file"));
    QVERIFY(f.messages.isEmpty());
}

void TestAboutBox::hiddenPicture_slidesOutAndBack()
{
    AboutFixture f;
    TAboutBox& box = *f.box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The slide steps every 5 ms.
    QCOMPARE(box.TimerEgg->interval(), 5);

    // Double-clicking the icon shows the hidden panel under Panel1 and starts the timer that
    // slides Panel1 to the right.
    QTest::mouseDClick(box.Image1, Qt::LeftButton);
    QVERIFY(box.PanelEgg->isVisible());
    QVERIFY(box.TimerEgg->isActive());

    // While the panel slides, a double-click on the picture does nothing.
    QTRY_VERIFY(box.Panel1->x() > 48);
    box.ImageEggDblClick();
    QVERIFY(box.PanelEgg->isVisible());
    QVERIFY(box.Panel1->x() > 48);
    // The slide is horizontal only: y stays at 42.
    QCOMPARE(box.Panel1->y(), 42);

    // Up to 10 s for the timer to stop, which happens once Panel1 is past the window's right edge.
    QTRY_VERIFY_WITH_TIMEOUT(!box.TimerEgg->isActive(), 10000);
    QVERIFY(box.Panel1->x() > box.width());
    // Panel1 moves in whole steps of 5 pixels from its start at 48.
    QCOMPARE((box.Panel1->x() - 48) % 5, 0);
    // Once uncovered, the icon is out of reach and the slide stays done.
    box.Image1DblClick();
    // The direct call still starts the timer, so it is stopped by hand before the next step.
    QVERIFY(box.TimerEgg->isActive());
    box.TimerEgg->stop();

    // Double-clicking the hidden picture hides it and puts Panel1 back at 48, 42.
    QTest::mouseDClick(box.ImageEgg, Qt::LeftButton);
    QVERIFY(!box.PanelEgg->isVisible());
    QCOMPARE(box.Panel1->pos(), QPoint(48, 42));
}

void TestAboutBox::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << "OK";
    QTest::newRow("Escape on OK") << "Escape on OK";
    QTest::newRow("Escape on Info") << "Escape on Info";
}

void TestAboutBox::closing()
{
    QFETCH(QString, how);

    AboutFixture f;
    // Ownership is taken from the fixture, because WA_DeleteOnClose deletes the window itself. The
    // QPointer turns null once that happens.
    QPointer<TAboutBox> box = f.box.release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    // exec blocks, so the close is queued to run inside its event loop; the box is the context, so
    // the call is dropped if the box is already gone.
    QTimer::singleShot(0, box, [&] {
        QVERIFY(box->tmTimer->isActive());
        if (how == QLatin1String("OK")) {
            QTest::mouseClick(box->BitBtn1, Qt::LeftButton);
        } else {
            // Rows ending in "OK" put the focus on BitBtn1, and the others on BitBtn2. Escape must
            // close the window from either button.
            QPushButton* focus = how.endsWith(QLatin1String("OK")) ? box->BitBtn1 : box->BitBtn2;
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Escape);
        }
    });
    box->exec();
    // Destroyed on closing, its rain with it.
    QTRY_VERIFY(box.isNull());
}

void TestAboutBox::dragging_data()
{
    QTest::addColumn<QString>("grip");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("moves");

    // An empty grip means the window itself, pressed in its margin. The middle button drags like
    // the left, while the right button and the address link do not start a drag.
    QTest::newRow("margin") << "" << Qt::LeftButton << true;
    QTest::newRow("panel") << "Panel1" << Qt::LeftButton << true;
    QTest::newRow("logo") << "Image2" << Qt::LeftButton << true;
    QTest::newRow("icon") << "Image1" << Qt::LeftButton << true;
    QTest::newRow("caption") << "Label2" << Qt::MiddleButton << true;
    QTest::newRow("right button") << "Image2" << Qt::RightButton << false;
    QTest::newRow("the link") << "Label5" << Qt::LeftButton << false;
}

void TestAboutBox::dragging()
{
    QFETCH(QString, grip);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, moves);

    AboutFixture f;
    TAboutBox& box = *f.box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.move(100, 100);
    QTRY_COMPARE(box.pos(), QPoint(100, 100));
    // Children are found by object name, so the data rows name the window's members.
    QWidget* target = grip.isEmpty() ? static_cast<QWidget*>(&box) : box.findChild<QWidget*>(grip);
    QVERIFY(target);

    const QPoint at = target->mapToGlobal(QPoint(5, 5));
    // Only a press that starts a drag sets dragging; the release ends it.
    sendMouse(target, QEvent::MouseButtonPress, button, at);
    QCOMPARE(box.dragging(), moves);
    // The first move is passed through, and the window follows the latest position, not the sum of
    // moves. The pointer ends (20, -10) from the press, so the window goes from 100, 100 to 120,
    // 90.
    sendMouse(target, QEvent::MouseMove, button, at + QPoint(30, 20));
    sendMouse(target, QEvent::MouseMove, button, at + QPoint(20, -10));
    sendMouse(target, QEvent::MouseButtonRelease, button, at + QPoint(20, -10));
    QVERIFY(!box.dragging());
    // Moved by the pointer's whole way, keeping its size.
    QCOMPARE(box.pos(), moves ? QPoint(120, 90) : QPoint(100, 100));
    // Dragging moves the window without resizing it.
    QCOMPARE(box.size(), QSize(446, 374));
}

QTEST_MAIN(TestAboutBox)
#include "tst_about_box.moc"
