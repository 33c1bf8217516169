/*
 * Builds a modal About window: letters rain over a black background, behind a panel with a logo,
 * the product name and version, OK and Info buttons and a link label. A timer draws each rain step
 * onto an off-screen image and asks for a repaint only of the margin the visible panels leave;
 * paintEvent copies that image. Double-clicking the icon shows a hidden picture while a second
 * timer slides the panel off to the right; double-clicking the picture brings the panel back. The
 * menu and the link open pages on VendorHost() or the license file, and the window is dragged by
 * its body. Pictures and the rain image are rebuilt when the device pixel ratio changes.
 */
#include "services/about_box.h"

#include "platform/desktop/launcher.h"
#include "services/about_picture.h"
#include "services/menu_below.h"
#include "services/rain_glyphs.h"
#include "ui/app_pictures.h"
#include "ui/message_dialog.h"
#include "vendor/license_file.h"
#include "vendor/vendor_host.h"

#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QUrl>

// Called by the constructor before any ":/about/" picture is rendered.
static void initAboutPictures()
{
    // The pictures live in this static library: its resources need an
    // explicit reference to be linked in.
    Q_INIT_RESOURCE(about_pictures);
}

namespace {

// A rain step every 50 ms; the slide moves the panel 5 px each 5 ms.
constexpr int RainIntervalMs = 50;
constexpr int SlideIntervalMs = 5;
constexpr int SlideStepPx = 5;

// Logical sizes; rendering multiplies them by the device pixel ratio.
const QSize LogoSize(344, 105);
const QSize CatSize(320, 214);
const QSize ArrowSize(10, 6);
const QSize IconSize(32, 32);

QColor lime()
{
    return QColor(0x00, 0xFF, 0x00);
}

// Automatic filling makes the Window colour the widget's background; the dialog switches it off
// again for itself.
void paintBlack(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// A pixel size keeps the text the same logical height on any screen; an empty family keeps the
// default one.
QFont pixelFont(int pixels, const QString& family = {})
{
    QFont f;
    if (!family.isEmpty())
        f.setFamily(family);
    f.setPixelSize(pixels);
    return f;
}

// Draws the rain's cells on the backing image, in window coordinates.
class ImageRainCanvas : public RainCanvas {
public:
    // Canvases live for one operation, so this painter is done with the image before it is
    // painted; glyphs take the image's ratio so they match its pixels.
    ImageRainCanvas(QImage& image, RainGlyphs& glyphs)
        : painter_(&image), area_(QPointF(0, 0), image.deviceIndependentSize()), glyphs_(glyphs)
    {
        glyphs_.setDevicePixelRatio(image.devicePixelRatio());
    }

    void clear() override { painter_.fillRect(area_, Qt::black); }

    void eraseCell(int column, int row) override
    {
        painter_.fillRect(cellRect(column, row), Qt::black);
    }

    void drawChar(int column, int row, QChar c, QRgb color) override
    {
        painter_.drawImage(cellRect(column, row).topLeft(), glyphs_.glyph(c, color));
    }

private:
    // Column 2, row 3 covers the cell starting at (2 * CharWidth, 3 * CharHeight).
    static QRect cellRect(int column, int row)
    {
        return QRect(column * LetterRain::CharWidth, row * LetterRain::CharHeight,
                     LetterRain::CharWidth, LetterRain::CharHeight);
    }

    QPainter painter_;
    QRectF area_;
    RainGlyphs& glyphs_;
};

// A fixed-width system font, 11 px bold, so each letter fills one grid cell.
QFont rainFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(11);
    f.setBold(true);
    return f;
}

} // namespace

// A random source may be injected; without one a seeded source is used. Rain and glyphs exist
// before FormCreate, which starts the rain.
TAboutBox::TAboutBox(const AppIdentity& identity, const QString& programFolder, QWidget* parent,
                     std::unique_ptr<RainRandom> random)
    : QDialog(parent), licenseFolders(licenseSearchFolders(programFolder)),
      random_(std::move(random))
{
    initAboutPictures();
    if (!random_)
        random_ = std::make_unique<SeededRainRandom>();
    rain_ = std::make_unique<LetterRain>(*random_);
    glyphs_ = std::make_unique<RainGlyphs>(rainFont());

    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(ClientWidth, ClientHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(pixelFont(11, QStringLiteral("Tahoma")));
    paintBlack(this);
    // The dialog keeps the black palette but paints its own background in paintEvent, as
    // WA_OpaquePaintEvent requires.
    setAutoFillBackground(false);

    createControls(identity);
    FormCreate(identity);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::createControls(const AppIdentity&)
{
    // The hidden picture lies beneath the panel: created first.
    PanelEgg = new QFrame(this);
    PanelEgg->setObjectName(QStringLiteral("PanelEgg"));
    PanelEgg->setFrameShape(QFrame::NoFrame);
    PanelEgg->resize(324, 220);
    paintBlack(PanelEgg);
    PanelEgg->hide();
    ImageEgg = new PictureBox(PanelEgg);
    ImageEgg->setObjectName(QStringLiteral("ImageEgg"));
    // 324 - 4 = 320 and 220 - 6 = 214: the hidden picture at CatSize, inside a 2 px and 3 px
    // margin.
    ImageEgg->setGeometry(2, 3, 324 - 4, 220 - 6);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Panel1 is not centred here; ImageEggDblClick centres it horizontally when it comes back.
    Panel1->setGeometry(48, 42, 350, 291);
    paintBlack(Panel1);

    Image2 = new PictureBox(Panel1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(3, 3, LogoSize.width(), LogoSize.height());

    Bevel1 = new QFrame(Panel1);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Bevel1->setStyleSheet(QStringLiteral("QFrame#Bevel1 { color: #606060; }"));
    // A 34 x 34 box around the 32 x 32 icon set one pixel inside it.
    Bevel1->setGeometry(9, 122, 34, 34);
    Image1 = new PictureBox(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(10, 123, IconSize.width(), IconSize.height());

    Label2 = new QLabel(Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(49, 122, 290, 40);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setFont(pixelFont(16));

    QPalette buttonPalette = palette();
    buttonPalette.setColor(QPalette::Button, QColor(0x26, 0x26, 0x26));
    buttonPalette.setColor(QPalette::ButtonText, Qt::white);
    buttonPalette.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    buttonPalette.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
    buttonPalette.setColor(QPalette::Dark, QColor(0x10, 0x10, 0x10));
    buttonPalette.setColor(QPalette::Highlight, lime().darker(160));
    BitBtn1 = new QPushButton(Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(49, 226, 122, 33);
    BitBtn2 = new QPushButton(Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(177, 226, 122, 33);
    // The arrow stands right of the caption.
    BitBtn2->setLayoutDirection(Qt::RightToLeft);
    BitBtn2->setIconSize(ArrowSize);
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setPalette(buttonPalette);
        b->setFont(pixelFont(16));
        // With auto-default off on both buttons, focus on Info never takes the default role from
        // OK.
        b->setAutoDefault(false);
    }
    BitBtn1->setDefault(true);

    Label5 = new QLabel(Panel1);
    Label5->setObjectName(QStringLiteral("Label5"));
    QFont linkFont = pixelFont(11, QStringLiteral("MS Sans Serif"));
    linkFont.setUnderline(true);
    Label5->setFont(linkFont);
    QPalette linkPalette = Label5->palette();
    linkPalette.setColor(QPalette::WindowText, lime());
    Label5->setPalette(linkPalette);
    Label5->setCursor(Qt::PointingHandCursor);
    Label5->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // 291 - 6 - 16 = 269: a 16 px line ending 6 px above the panel's bottom.
    Label5->setGeometry(0, 291 - 6 - 16, 350, 16);
    // The label gets its clicks through eventFilter(), not through a signal.
    Label5->installEventFilter(this);

    tmTimer = new QTimer(this);
    tmTimer->setObjectName(QStringLiteral("tmTimer"));
    TimerEgg = new QTimer(this);
    TimerEgg->setObjectName(QStringLiteral("TimerEgg"));
    // Precise timing keeps the 5 ms slide steps even.
    TimerEgg->setInterval(SlideIntervalMs);
    TimerEgg->setTimerType(Qt::PreciseTimer);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Captions are set in FormCreate.
    Credits1 = PopupMenu1->addAction(QString());
    Howtouninstall1 = PopupMenu1->addAction(QString());
    LicensePrivacyPolicy1 = PopupMenu1->addAction(QString());

    connect(tmTimer, &QTimer::timeout, this, &TAboutBox::tmTimerTimer);
    connect(TimerEgg, &QTimer::timeout, this, &TAboutBox::TimerEggTimer);
    connect(Image1, &PictureBox::doubleClicked, this, &TAboutBox::Image1DblClick);
    connect(ImageEgg, &PictureBox::doubleClicked, this, &TAboutBox::ImageEggDblClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TAboutBox::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TAboutBox::BitBtn2Click);
    connect(Credits1, &QAction::triggered, this, &TAboutBox::Credits1Click);
    connect(Howtouninstall1, &QAction::triggered, this, &TAboutBox::Howtouninstall1Click);
    connect(LicensePrivacyPolicy1, &QAction::triggered, this,
            &TAboutBox::LicensePrivacyPolicy1Click);
}

void TAboutBox::FormCreate(const AppIdentity& identity)
{
    startRain();
    setWindowTitle(QStringLiteral("About %1").arg(identity.AppProductName));
    Label2->setText(identity.AppProductName + QLatin1Char(' ') + identity.AppVersion);
    BitBtn1->setText(QStringLiteral("OK"));
    BitBtn2->setText(QStringLiteral("Info"));
    Credits1->setText(QStringLiteral("Acknowledgements..."));
    Howtouninstall1->setText(QStringLiteral("How to uninstall..."));
    LicensePrivacyPolicy1->setText(QStringLiteral("License..."));
    Label5->setText(VendorHost());
    Label5->setToolTip(VendorHost());
    HighDPIImageYukle();
    // Centres the hidden picture in the window; it stays there for the window's life.
    PanelEgg->move((width() - PanelEgg->width()) / 2, (height() - PanelEgg->height()) / 2);
}

void TAboutBox::HighDPIImageYukle()
{
    // At ratio 1.5, the 32 px icon is rendered at qRound(32 * 1.5) = 48 pixels and shown at 32
    // logical.
    const qreal dpr = devicePixelRatioF();
    Image2->setPicture(renderScalablePicture(QStringLiteral(":/about/logo.svg"), LogoSize, dpr));
    ImageEgg->setPicture(renderScalablePicture(QStringLiteral(":/about/cat.svg"), CatSize, dpr));
    BitBtn2->setIcon(
        QIcon(renderScalablePicture(QStringLiteral(":/about/arrow.svg"), ArrowSize, dpr)));
    const int iconPixels = qRound(IconSize.width() * dpr);
    QPixmap icon = QPixmap::fromImage(appIconPicture(iconPixels));
    icon.setDevicePixelRatio(dpr);
    Image1->setPicture(icon);
}

void TAboutBox::FormAfterMonitorDpiChanged()
{
    // Nothing is rebuilt when the image's ratio already matches the window's.
    if (qFuzzyCompare(rainImage_.devicePixelRatio(), devicePixelRatioF()))
        return;
    HighDPIImageYukle();
    // initialise redraws the existing grid onto the new image; before the rain starts there is
    // nothing to redraw.
    if (rain_->started()) {
        newRainImage();
        ImageRainCanvas canvas(rainImage_, *glyphs_);
        rain_->initialise(canvas);
        update();
    }
}

// Rain.

void TAboutBox::startRain()
{
    newRainImage();
    ImageRainCanvas canvas(rainImage_, *glyphs_);
    // The grid is sized from the window at start and keeps that size afterwards.
    rain_->start(width(), height(), canvas);
    tmTimer->setInterval(RainIntervalMs);
    tmTimer->start();
}

void TAboutBox::newRainImage()
{
    const qreal dpr = devicePixelRatioF();
    // Rounding up covers fractional ratios: 401 x 1.25 = 501.25 gives 502 pixels.
    rainImage_ = QImage(qCeil(width() * dpr), qCeil(height() * dpr), QImage::Format_RGB32);
    rainImage_.setDevicePixelRatio(dpr);
    rainImage_.fill(Qt::black);
}

void TAboutBox::tmTimerTimer()
{
    {
        // The inner block ends the canvas's painter before the repaint is requested.
        ImageRainCanvas canvas(rainImage_, *glyphs_);
        rain_->tick(canvas);
    }
    repaintMargin();
}

void TAboutBox::repaintMargin()
{
    // Cells under the panels are kept on the image but need no repaint.
    // Repainting the whole margin costs less than collecting the few hundred
    // cells a tick touches.
    QRegion visible(rect());
    // The casts give the initializer list a single element type.
    for (QWidget* cover : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(PanelEgg)}) {
        if (cover->isVisible())
            visible -= cover->geometry();
    }
    if (!visible.isEmpty())
        update(visible);
}

// The black fill covers the window while the image is still null.
void TAboutBox::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setClipRegion(event->region());
    p.fillRect(rect(), Qt::black);
    if (!rainImage_.isNull())
        p.drawImage(QPoint(0, 0), rainImage_);
}

void TAboutBox::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The grid keeps the size the rain started with; the surface follows
    // the window.
    const QSize surface = rainImage_.deviceIndependentSize().toSize();
    // The image is rebuilt only when its logical size differs from the window's.
    if (rain_ && rain_->started() && surface != size()) {
        newRainImage();
        ImageRainCanvas canvas(rainImage_, *glyphs_);
        rain_->initialise(canvas);
    }
}

// Hidden picture.

void TAboutBox::Image1DblClick()
{
    // Ignored while the panel is sliding.
    if (TimerEgg->isActive())
        return;
    PanelEgg->show();
    TimerEgg->start();
}

void TAboutBox::TimerEggTimer()
{
    Panel1->move(Panel1->x() + SlideStepPx, Panel1->y());
    // Stops once the panel's left edge passes the window's right edge.
    if (Panel1->x() > width())
        TimerEgg->stop();
}

void TAboutBox::ImageEggDblClick()
{
    // Ignored while sliding; the panel returns centred horizontally at the same height.
    if (TimerEgg->isActive())
        return;
    PanelEgg->hide();
    Panel1->move((width() - Panel1->width()) / 2, Panel1->y());
}

// Buttons, menu and links.

void TAboutBox::BitBtn1Click()
{
    close();
}

void TAboutBox::BitBtn2Click()
{
    ShowMenuBelow(BitBtn2, PopupMenu1);
}

void TAboutBox::Label5Click()
{
    // The link opens the root of VendorHost().
    platform::launcher().openUrl(QUrl(QStringLiteral("http://") + VendorHost() + QLatin1Char('/')));
}

void TAboutBox::Credits1Click()
{
    platform::launcher().openUrl(QUrl(QStringLiteral("https://") + VendorHost() +
                                      QStringLiteral("/blog/credits-and-acknowledgements/")));
}

void TAboutBox::Howtouninstall1Click()
{
    platform::launcher().openUrl(QUrl(QStringLiteral("http://") + VendorHost() +
                                      QStringLiteral("/blog/how-to-uninstall-kestrab-software/")));
}

void TAboutBox::LicensePrivacyPolicy1Click()
{
    // Looks in the folders derived from the program folder at construction; an empty result means
    // no file was found.
    const QString license = findLicenseFile(licenseFolders);
    if (license.isEmpty()) {
        ShowMessageDialog(QStringLiteral("File not found!"), MessageKind::Error, mbOK,
                          QStringLiteral("License"));
        return;
    }
    platform::launcher().openPath(license);
}

// Window.

void TAboutBox::done(int result)
{
    // Stops both timers whichever way the dialog ends, so no tick runs after it closes.
    tmTimer->stop();
    TimerEgg->stop();
    QDialog::done(result);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres only on the first show; later shows keep the place the window was dragged to.
    if (centred_)
        return;
    centred_ = true;
    if (QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
    // Runs after centring, since the screen decides the ratio.
    FormAfterMonitorDpiChanged();
}

bool TAboutBox::event(QEvent* event)
{
    // The base handles the event first; a change of screen then checks the ratio.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::ScreenChangeInternal)
        FormAfterMonitorDpiChanged();
    return handled;
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label5) {
        // A consumed press never reaches mousePressEvent, so no drag starts; a left release inside
        // the label counts as a click.
        if (event->type() == QEvent::MouseButtonPress)
            return true; // a press on the link does not drag the window
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton && Label5->rect().contains(me->position().toPoint()))
                Label5Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Dragging by the body: presses on the panel, the pictures and the caption
// label reach the window, as their widgets leave them unhandled.

void TAboutBox::mousePressEvent(QMouseEvent* event)
{
    // A right press goes to the base class; any other button starts a drag.
    if (event->button() == Qt::RightButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    dragging_ = true;
    dragFrom_ = event->globalPosition().toPoint();
    event->accept();
}

void TAboutBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->globalPosition().toPoint();
    // Moves by the change in the global position since the last event.
    move(pos() + (at - dragFrom_));
    dragFrom_ = at;
    event->accept();
}

void TAboutBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Any release ends the drag.
    dragging_ = false;
    QDialog::mouseReleaseEvent(event);
}
