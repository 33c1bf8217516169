/*
 * Builds a frameless tool-tip window with a picture beside a bold title and a wrapped text, each
 * held in a child label of a grid. setContent fills the labels and resizes the window, and showAt
 * places it under a control. The shown text has carriage returns turned into line breaks, while
 * text() returns the text exactly as it was given.
 */
#include "app/balloon_hint.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

BalloonHint::BalloonHint(QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint), picture_(new QLabel(this)),
      title_(new QLabel(this)), text_(new QLabel(this))
{
    setObjectName(QStringLiteral("BalloonHint"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    text_->setWordWrap(true);
    text_->setMinimumWidth(320);
    auto* layout = new QGridLayout(this);
    layout->addWidget(picture_, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(title_, 0, 1);
    layout->addWidget(text_, 1, 1);
}

void BalloonHint::setContent(const QString& title, const QString& text, const QImage& picture)
{
    title_->setText(title);
    QString shown = text;
    // Each '\r' becomes a line break, so "a\r\nb" shows an empty line between a and b.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text_->setText(shown);
    text_->setProperty("hintText", text);
    picture_->setPixmap(QPixmap::fromImage(picture));
    adjustSize();
}

QString BalloonHint::title() const
{
    return title_->text();
}

QString BalloonHint::text() const
{
    return text_->property("hintText").toString();
}

void BalloonHint::showAt(QWidget* control)
{
    // The anchor is the control's bottom middle in screen coordinates. adjustSize runs first so
    // width() is current when the hint is centred there, 2 pixels lower.
    const QPoint anchor = control->mapToGlobal(QPoint(control->width() / 2, control->height()));
    adjustSize();
    move(anchor.x() - width() / 2, anchor.y() + 2);
    show();
}
