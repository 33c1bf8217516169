#pragma once

#include "services/letter_rain.h"
#include "session/app_identity.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <memory>

class PictureBox;
class RainGlyphs;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

// The about window: the product's name and version on black, a rain of
// letters in the margin around the panel, an info menu, a link to the
// vendor's site, and a picture hidden beneath the panel that a double-click
// on the icon uncovers. Shown modally, a new one at every opening; the
// caller sets Qt::WA_DeleteOnClose to have it destroyed on closing.
//
// The window can be dragged by its body, the panel and the pictures. Links
// and the licence open through the desktop launcher (platform::launcher()).
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 446;
    static constexpr int ClientHeight = 374;

    // programFolder is searched first for "license.txt", then the installed
    // documentation folder. random drives the rain; nullptr: a generator
    // seeded from the system.
    TAboutBox(const AppIdentity& identity, const QString& programFolder, QWidget* parent = nullptr,
              std::unique_ptr<RainRandom> random = nullptr);
    ~TAboutBox() override;

    // Controls.
    QFrame* Panel1 = nullptr;
    PictureBox* Image2 = nullptr; // logo
    QFrame* Bevel1 = nullptr;
    PictureBox* Image1 = nullptr;   // the program's icon
    QLabel* Label2 = nullptr;       // product and version
    QPushButton* BitBtn1 = nullptr; // "OK"
    QPushButton* BitBtn2 = nullptr; // "Info"
    QLabel* Label5 = nullptr;       // the vendor's address
    QFrame* PanelEgg = nullptr;
    PictureBox* ImageEgg = nullptr;
    QTimer* tmTimer = nullptr;
    QTimer* TimerEgg = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Credits1 = nullptr;              // "Acknowledgements..."
    QAction* Howtouninstall1 = nullptr;       // "How to uninstall..."
    QAction* LicensePrivacyPolicy1 = nullptr; // "License..."

    // The folders searched for "license.txt", in order.
    QStringList licenseFolders;

    // The rain's grid and what has been drawn of it (client size times the
    // device pixel ratio).
    const LetterRain& rain() const { return *rain_; }
    const QImage& rainImage() const { return rainImage_; }
    bool dragging() const { return dragging_; }

    // Handlers, named after the control and event they answer.
    void tmTimerTimer();
    void TimerEggTimer();
    void Image1DblClick();
    void ImageEggDblClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void Label5Click();
    void Credits1Click();
    void Howtouninstall1Click();
    void LicensePrivacyPolicy1Click();
    void FormAfterMonitorDpiChanged();
    // Draws the pictures for the window's current device pixel ratio.
    void HighDPIImageYukle();

    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void createControls(const AppIdentity& identity);
    void FormCreate(const AppIdentity& identity);
    void startRain();
    void newRainImage();
    void repaintMargin();

    std::unique_ptr<RainRandom> random_;
    std::unique_ptr<LetterRain> rain_;
    std::unique_ptr<RainGlyphs> glyphs_;
    QImage rainImage_;
    bool dragging_ = false;
    QPoint dragFrom_; // the pointer's last screen position while dragging
    bool centred_ = false;
};
