#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QFrame;
class QTimer;
class QToolButton;

// The "UPDATE AVAILABLE" popup: a small borderless window that stays on top
// in the top-right corner of the primary screen, opens without taking the
// keyboard, offers the download page and closes itself when the countdown
// ends (eleven ticks of one second). Closing only hides it; it can be
// dragged with any button but the right one, by its link too.
class TNewVer : public QWidget {
    Q_OBJECT
public:
    TNewVer(const QString& productName, const QString& newVersion, const QString& downloadPage,
            QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QFrame* Panel3 = nullptr;
    QToolButton* Button1 = nullptr;
    QTimer* TimerStart = nullptr;
    QTimer* TimerClose = nullptr;
    QTimer* TimerLink = nullptr;

    // Ticks of TimerClose left until the popup closes.
    qint64 CloseCountdown = 11;

    void TimerStartTimer();
    void TimerCloseTimer();
    void TimerLinkTimer();
    void Label2Click();
    void Button1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void FormCreate();
    void fadeTo(qreal opacity, bool hideAfter);
    bool linkMouseEvent(QEvent* event);

    QString productName_;
    QString newVersion_;
    QString downloadPage_;
    bool dragging = false;
    int dx = 0;
    int dy = 0;
    QPoint linkPress_;         // where the last press on the link was
    bool linkDragged_ = false; // the pointer left it by the drag distance since
};
