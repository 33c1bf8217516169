#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

// A scalable picture (an SVG file or resource) drawn at a logical size for a
// device pixel ratio: the pixmap has size * ratio pixels and carries the
// ratio, so it shows sharp on high-resolution screens. A null pixmap when
// the picture cannot be read.
QPixmap renderScalablePicture(const QString& source, QSize logicalSize, qreal devicePixelRatio);

// A picture stretched over the whole widget, with a transparent background.
// Mouse presses pass on to the parent; a double-click is reported.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
};
