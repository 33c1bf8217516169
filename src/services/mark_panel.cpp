/*
 * Shows a picture and caption in a clickable frame that looks raised when unmarked and sunken in
 * highlight colours when marked. A left press only emits pressed; the panel never changes its own
 * mark, so its owner decides.
 */
#include "services/mark_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

MarkPanel::MarkPanel(const QString& caption, const QImage& picture, QWidget* parent)
    : QFrame(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    setLineWidth(2);
    QFont f = font();
    f.setPixelSize(16);
    setFont(f);
    picture_ = new QLabel(this);
    picture_->setFixedSize(32, 32);
    picture_->setPixmap(QPixmap::fromImage(picture));
    caption_ = new QLabel(caption, this);
    caption_->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(picture_);
    layout->addWidget(caption_, 1);
    // Gives the unmarked look and palette from the start.
    setMarked(false);
}

void MarkPanel::setMarked(bool marked)
{
    marked_ = marked;
    setFrameStyle(QFrame::Panel | (marked ? QFrame::Sunken : QFrame::Raised));
    QPalette p = palette();
    // Colours come from the parent's palette so they follow the surrounding window; without a
    // parent the default palette is used.
    const QPalette base = parentWidget() ? parentWidget()->palette() : QPalette();
    p.setColor(QPalette::Window,
               marked ? base.color(QPalette::Highlight) : base.color(QPalette::Button));
    p.setColor(QPalette::WindowText,
               marked ? base.color(QPalette::HighlightedText) : base.color(QPalette::WindowText));
    setPalette(p);
    // The caption gets the palette as well, so its text colour changes with the mark.
    caption_->setPalette(p);
}

void MarkPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT pressed();
    // Accepted for every button, so no press reaches the parent.
    event->accept();
}
