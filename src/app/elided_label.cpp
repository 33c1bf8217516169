/*
 * Draws the label's text with its middle elided so it fits the present width, and can keep a
 * leading prefix of the text whole. shownText() derives the drawn string from text(), the contents
 * width and wholePrefix_. paintEvent draws that string, and event() compares it with text() to
 * decide when to show the whole text as a tooltip.
 */
#include "app/elided_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

namespace {

// The width a label asks for at most; a longer text is elided.
constexpr int kPreferredWidth = 80;

} // namespace

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Ignored lets the layout give the label any width, including one narrower than its text,
    // because elision fits the text to whatever width the label gets.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString ElidedLabel::shownText() const
{
    const QString whole = text();
    const int width = contentsRect().width();
    // A prefix longer than the text is clamped, so a prefix of 10 on a 6-character text keeps all
    // 6 characters and elides an empty rest.
    const qsizetype kept = std::min(wholePrefix_, whole.size());
    if (kept == 0)
        return fontMetrics().elidedText(whole, Qt::ElideMiddle, width);
    const QString prefix = whole.left(kept);
    // With a width of 200 px and a 120 px prefix, the rest gets 80 px. A prefix wider than the
    // label gives a room of 0, never a negative one.
    const int room = std::max(0, width - fontMetrics().horizontalAdvance(prefix));
    return prefix + fontMetrics().elidedText(whole.mid(kept), Qt::ElideMiddle, room);
}

void ElidedLabel::setWholePrefix(qsizetype length)
{
    if (length == wholePrefix_)
        return;
    wholePrefix_ = length;
    // Only the drawing depends on the prefix, so a repaint is enough.
    update();
}

QSize ElidedLabel::sizeHint() const
{
    const QSize whole = QLabel::sizeHint();
    return QSize(std::min(whole.width(), kPreferredWidth), whole.height());
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

bool ElidedLabel::event(QEvent* event)
{
    // The label's own tooltip wins. Otherwise a tip appears only when the drawn text differs from
    // text(), that is, when it was elided.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && shownText() != text()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}
