#pragma once

#include <QFrame>
#include <QImage>

class QLabel;

// A hint with a title, a text and a picture, shown at once beside a control
// and hidden when asked.
class BalloonHint : public QFrame {
    Q_OBJECT
public:
    explicit BalloonHint(QWidget* parent = nullptr);

    void setContent(const QString& title, const QString& text, const QImage& picture);
    QString title() const;
    QString text() const;

    // Shows the hint below the control, pointing at its middle.
    void showAt(QWidget* control);

private:
    QLabel* picture_;
    QLabel* title_;
    QLabel* text_;
};
