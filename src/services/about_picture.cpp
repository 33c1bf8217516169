/*
 * Draws a scalable picture into a pixmap sized for a device pixel ratio, and shows such pixmaps in
 * a widget that reports left double-clicks. renderScalablePicture makes the pixmap; PictureBox
 * keeps it, stretches it over its whole rect when painting and passes other double-clicks to
 * QWidget.
 */
#include "services/about_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>

QPixmap renderScalablePicture(const QString& source, QSize logicalSize, qreal devicePixelRatio)
{
    QSvgRenderer renderer(source);
    if (!renderer.isValid() || logicalSize.isEmpty())
        return {};
    // Rounded up so a fractional ratio never loses a pixel: 100 logical pixels at 1.25 give 125,
    // while 33 at 1.5 give 49.5, raised to 50.
    const QSize pixels(qCeil(logicalSize.width() * devicePixelRatio),
                       qCeil(logicalSize.height() * devicePixelRatio));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is stretched to fill the whole image, so its aspect ratio follows
        // logicalSize, not the file.
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), picture_);
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
    else
        QWidget::mouseDoubleClickEvent(event);
}
