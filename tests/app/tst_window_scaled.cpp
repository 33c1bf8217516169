// The main window on a laptop screen of 1280 x 800 at a scale factor of 2:
// 640 x 400 device-independent pixels, smaller than the window's usual
// size. The window opens inside the screen, title bar included, and can be
// made as small as the screen. Every control stays visible whole, the
// option boxes on two lines.

#include "app/app_form.h"
#include "app/window_layout.h"
#include "app_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

void checkInsideScreen(const TAppForm& form)
{
    const QRect area = form.screen()->availableGeometry();
    QCOMPARE(area, QRect(0, 0, 640, 400));
    QVERIFY2(area.contains(form.frameGeometry()),
             qPrintable(windowGeometryText(form.frameGeometry())));
    QVERIFY(form.minimumSize().width() <= area.width());
    QVERIFY(form.minimumSize().height() <= area.height());
    // Every control can be seen and used whole once the layout has settled:
    // the option boxes take two lines.
    QTRY_VERIFY2(controlsNotShownWhole(form).isEmpty(), qPrintable(controlsNotShownWhole(form)));
    QVERIFY(form.CheckBox6->mapTo(&form, QPoint()).y() >
            form.CheckBox3->mapTo(&form, QPoint()).y());
}

} // namespace

class TestWindowScaled : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStartFitsTheScreen();
    void storedPlaceFitsTheScreen();
    void smallestWindowShowsEveryControl();
};

void TestWindowScaled::firstStartFitsTheScreen()
{
    QCOMPARE(QApplication::primaryScreen()->devicePixelRatio(), 2.0);
    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    checkInsideScreen(*form);
}

void TestWindowScaled::storedPlaceFitsTheScreen()
{
    // As a larger screen left it.
    AppFixture fx;
    fx.writeSettings({"[Settings]", "WindowGeometry=-171,-40,1624,920"});
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    checkInsideScreen(*form);
}

void TestWindowScaled::smallestWindowShowsEveryControl()
{
    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->resize(form->minimumSize());
    QTRY_COMPARE(form->size(), form->minimumSize());
    checkInsideScreen(*form);
}

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1280,)"
                   R"( "height": 800, "logicalDpi": 96}]})") < 0)
        return 2;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestWindowScaled test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_scaled.moc"
