// The main window on a laptop screen of 1280 x 800 at a scale factor of 2:
// 640 x 400 device-independent pixels, smaller than the window's usual
// size. The window opens inside the screen, title bar included, and can be
// made as small as the screen.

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
    // Every option box can still be seen whole.
    for (const QCheckBox* box : {form.CheckBox3, form.CheckBox1, form.CheckBox4, form.CheckBox2,
                                 form.CheckBox6, form.CheckBoxFile}) {
        const QRect inWindow(box->mapTo(&form, QPoint()), box->size());
        QVERIFY2(form.rect().contains(inWindow), qPrintable(box->text()));
        QVERIFY2(box->width() >= box->minimumSizeHint().width(), qPrintable(box->text()));
    }
}

} // namespace

class TestWindowScaled : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStartFitsTheScreen();
    void storedPlaceFitsTheScreen();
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
