#pragma once

#include <QFrame>
#include <QImage>

class QLabel;

// A like/dislike panel of the feedback window: a picture and a caption on
// a raised panel. Its look is its state: marked panels are sunken and drawn
// in the highlight colours. A left press anywhere on it (picture included)
// emits pressed(); other buttons do nothing.
class MarkPanel : public QFrame {
    Q_OBJECT
public:
    MarkPanel(const QString& caption, const QImage& picture, QWidget* parent = nullptr);

    bool isMarked() const { return marked_; }
    void setMarked(bool marked);

    QLabel* picture() const { return picture_; }
    QLabel* caption() const { return caption_; }

Q_SIGNALS:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* picture_;
    QLabel* caption_;
    bool marked_ = false;
};
