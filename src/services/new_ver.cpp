/*
 * Builds and runs the update popup. The constructor lays out the picture, heading, link text and
 * close button, routes the children's mouse events through eventFilter, and starts three timers.
 * TimerStart shows the window with a fade-in on its first tick. TimerClose counts CloseCountdown
 * down once a second and fades the window out at zero. TimerLink recolours the link while the
 * pointer is over it. Presses on the filtered children and on the window share the dragging, dx
 * and dy state, so they drag the window; a clean left click on the link opens the download page
 * and closes the popup.
 */
#include "services/new_ver.h"

#include "platform/desktop/launcher.h"
#include "ui/app_pictures.h"
#include "vendor/download_page.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 68;
constexpr int kAnimationMs = 100;

} // namespace

TNewVer::TNewVer(const QString& productName, const QString& newVersion, const QString& downloadPage,
                 QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      productName_(productName), newVersion_(newVersion), downloadPage_(downloadPage)
{
    // It is shown without activation and never takes focus, so the popup leaves the keyboard with
    // the window the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // The size is fixed, so FormCreate's placement can rely on kWidth being the real width.
    setFixedSize(kWidth, kHeight);
    setFont(QFont(QStringLiteral("Tahoma")));

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Image1 = new QLabel(Panel1);
    Image1->setFixedSize(60, 60);
    Image1->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(Panel1);
    QFont bold = font();
    bold.setPixelSize(13);
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2 = new QLabel(Panel1);
    QFont link = font();
    link.setPixelSize(13);
    link.setUnderline(true);
    Label2->setFont(link);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    Label2->setCursor(Qt::PointingHandCursor);
    // Panel3 is a column as wide as the close button, with the button at its top and stretch below
    // it.
    Panel3 = new QFrame(Panel1);
    Panel3->setFixedWidth(22);
    Button1 = new QToolButton(Panel3);
    Button1->setFixedSize(22, 22);
    Button1->setCursor(Qt::PointingHandCursor);
    Button1->setAutoRaise(true);
    Button1->setFocusPolicy(Qt::NoFocus);
    Button1->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    auto* closeColumn = new QVBoxLayout(Panel3);
    closeColumn->setContentsMargins(0, 0, 0, 0);
    closeColumn->addWidget(Button1);
    closeColumn->addStretch(1);

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(0, 2, 0, 2);
    middle->setSpacing(0);
    middle->addWidget(Label1);
    middle->addWidget(Label2, 1);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    row->addWidget(Image1);
    row->addLayout(middle, 1);
    row->addWidget(Panel3);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel1);

    // Presses on these start a drag of the window; Label2, the link, too.
    for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Image1),
                       static_cast<QWidget*>(Label1), static_cast<QWidget*>(Panel3),
                       static_cast<QWidget*>(Label2)})
        w->installEventFilter(this);

    // With a 1 ms interval, showing waits for the event loop, which runs after the constructor and
    // its caller have returned.
    TimerStart = new QTimer(this);
    TimerStart->setInterval(1);
    TimerClose = new QTimer(this);
    // TimerClose ticks once a second; with CloseCountdown at 11, the fade-out starts about eleven
    // seconds after construction.
    TimerClose->setInterval(1000);
    TimerLink = new QTimer(this);
    // TimerLink polls the pointer position every 100 ms to keep the link's colour current.
    TimerLink->setInterval(100);
    connect(TimerStart, &QTimer::timeout, this, &TNewVer::TimerStartTimer);
    connect(TimerClose, &QTimer::timeout, this, &TNewVer::TimerCloseTimer);
    connect(TimerLink, &QTimer::timeout, this, &TNewVer::TimerLinkTimer);
    connect(Button1, &QToolButton::clicked, this, &TNewVer::Button1Click);
    // FormCreate runs before any timer starts, so the text, picture and position are set before
    // the first show.
    FormCreate();
    TimerStart->start();
    TimerClose->start();
    TimerLink->start();
}

void TNewVer::FormCreate()
{
    Image1->setPixmap(QPixmap::fromImage(appIconPicture(48)));
    // Without a primary screen, the window stays where Qt puts it. Example: a screen 1920 wide at
    // x 0 puts the left edge at 1920 - 320 - 5 = 1595, five pixels below the top.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->geometry();
        move(g.x() + g.width() - kWidth - 5, g.y() + 5);
    }
    Label1->setText(QStringLiteral("UPDATE AVAILABLE"));
    Label2->setText(QStringLiteral("Click to download") + QLatin1Char(' ') + productName_ +
                    QLatin1Char(' ') + newVersion_);
}

void TNewVer::fadeTo(qreal opacity, bool hideAfter)
{
    // Each call creates a new animation, owned by this widget and deleted when it stops.
    auto* animation = new QPropertyAnimation(this, "windowOpacity", this);
    animation->setDuration(kAnimationMs);
    // A fade-in starts at 0 and a fade-out at 1, whatever the current opacity is; only a fade-out
    // closes the window when it ends.
    animation->setStartValue(hideAfter ? 1.0 : 0.0);
    animation->setEndValue(opacity);
    if (hideAfter)
        connect(animation, &QPropertyAnimation::finished, this, &QWidget::close);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TNewVer::TimerStartTimer()
{
    // Stopped at once, so the show happens on the first tick only.
    TimerStart->stop();
    QWidget* previous = QApplication::activeWindow();
    // Opacity goes to 0 before show(), so the window does not flash fully drawn before the fade
    // starts.
    setWindowOpacity(0.0);
    show();
    fadeTo(1.0, false);
    // The popup must not take the keyboard from the main window.
    if (previous && previous != this)
        previous->activateWindow();
}

void TNewVer::TimerCloseTimer()
{
    // At zero the timer stops; a popup that is not visible is closed at once, without a fade.
    --CloseCountdown;
    if (CloseCountdown == 0) {
        TimerClose->stop();
        if (isVisible())
            fadeTo(0.0, true);
        else
            close();
    }
}

void TNewVer::TimerLinkTimer()
{
    // The pointer is mapped into the label's own coordinates. Over the link, the colour is the
    // window palette's Highlight; elsewhere it is its WindowText, so leaving the link restores the
    // normal colour.
    const bool over = Label2->rect().contains(Label2->mapFromGlobal(QCursor::pos()));
    QPalette p = Label2->palette();
    p.setColor(QPalette::WindowText,
               over ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText));
    Label2->setPalette(p);
}

void TNewVer::Label2Click()
{
    platform::launcher().openUrl(downloadPageUrl(downloadPage_));
    close();
}

void TNewVer::Button1Click()
{
    close();
}

bool TNewVer::eventFilter(QObject* watched, QEvent* event)
{
    // Label2's events go to linkMouseEvent so clicks can be told apart from drags. The other
    // filtered widgets hand the three mouse events to the window's handlers and consume them, so
    // those children never receive them.
    if (watched == Label2)
        return linkMouseEvent(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        mousePressEvent(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove:
        mouseMoveEvent(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        mouseReleaseEvent(static_cast<QMouseEvent*>(event));
        return true;
    default:
        return false;
    }
}

// The link drags the window as the rest of it does; only a left click on it,
// a release without a move beyond the platform's drag distance, opens the
// page.
bool TNewVer::linkMouseEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The press point is global, like the move points, so the window moving under the pointer
        // during a drag does not change the measured distance.
        linkPress_ = mouse->globalPosition().toPoint();
        linkDragged_ = false;
        mousePressEvent(mouse);
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The distance is the Manhattan length from the press. Once it reaches startDragDistance,
        // the release no longer counts as a click, even if the pointer comes back. Example: with a
        // distance of 10, moving 6 right and 4 down marks the link as dragged.
        if ((mouse->globalPosition().toPoint() - linkPress_).manhattanLength() >=
            QApplication::startDragDistance())
            linkDragged_ = true;
        mouseMoveEvent(mouse);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The flag is copied before the drag ends, because the click that may follow closes the
        // window.
        const bool wasDragged = linkDragged_;
        linkDragged_ = false;
        mouseReleaseEvent(mouse);
        // The release must also fall inside the label, so pressing on it and letting go elsewhere
        // does not open the page.
        if (!wasDragged && mouse->button() == Qt::LeftButton &&
            Label2->rect().contains(mouse->position().toPoint()))
            Label2Click();
        return true;
    }
    default:
        return false;
    }
}

void TNewVer::mousePressEvent(QMouseEvent* event)
{
    // A right press never starts a drag; every other button does.
    if (event->button() == Qt::RightButton)
        return;
    dragging = true;
    const QPoint p = event->globalPosition().toPoint();
    // dx and dy hold the last global pointer position, not an offset.
    dx = p.x();
    dy = p.y();
}

void TNewVer::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging)
        return;
    const QPoint p = event->globalPosition().toPoint();
    // The window moves by the pointer's change since the last event. Example: with the window at
    // 1595,5 and the pointer going from 1700,30 to 1690,40, the window moves to 1585,15.
    move(x() + p.x() - dx, y() + p.y() - dy);
    dx = p.x();
    dy = p.y();
}

void TNewVer::mouseReleaseEvent(QMouseEvent*)
{
    dragging = false;
}
