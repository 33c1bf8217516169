/*
 * Checks the about window's pictures and rain surface at a device pixel ratio of 2. main sets
 * QT_SCALE_FACTOR before the QApplication is built, since Qt reads it when the application starts.
 * Each picture is then expected to hold twice its logical pixels in each direction, and the rain
 * surface 892 x 748 for the 446 x 374 window. The rain grid stays counted in logical pixels, and
 * the rain keeps stepping.
 */
#include "services/about_box.h"
#include "services/about_picture.h"
#include "session/app_identity.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The about window on a screen of twice the usual pixel density: every
// picture and the rain's surface carry twice the pixels.
class TestAboutBoxHighDpi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void picturesAndRainFollowThePixelRatio();
};

void TestAboutBoxHighDpi::picturesAndRainFollowThePixelRatio()
{
    QTemporaryDir programDir;
    TAboutBox box({QStringLiteral("Kestrab"), QStringLiteral("Tindrel"),
                   QStringLiteral("Kestrab - Tindrel"), QStringLiteral("5.2")},
                  programDir.path(), nullptr, std::make_unique<SeededRainRandom>(5));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Confirms the scale factor took effect before anything else is checked.
    QCOMPARE(box.devicePixelRatioF(), 2.0);

    const struct {
        const PictureBox* box;
        QSize pixels;
    } pictures[] = {{box.Image2, {688, 210}}, {box.ImageEgg, {640, 428}}, {box.Image1, {64, 64}}};
    for (const auto& p : pictures) {
        QCOMPARE(p.box->picture().size(), p.pixels);
        QCOMPARE(p.box->picture().devicePixelRatio(), 2.0);
    }
    QCOMPARE(box.rainImage().size(), QSize(892, 748));
    QCOMPARE(box.rainImage().devicePixelRatio(), 2.0);
    // The grid is counted in logical pixels.
    QCOMPARE(box.rain().matrixWidth(), 446 / 8);
    QTRY_VERIFY(box.rain().tickCount() >= 2);
}

int main(int argc, char** argv)
{
    // Set before QApplication exists, which is why this file has its own main instead of
    // QTEST_MAIN.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestAboutBoxHighDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_about_box_hidpi.moc"
