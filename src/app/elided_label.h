#pragma once

#include <QLabel>

// A one-line label whose text, when wider than the label, is drawn with its
// middle left out ("/home/user/…/projects/current"). text() stays whole,
// and the label asks for no more width than a short text would, so a long
// text never widens its window. An elided text without a tooltip of its own
// shows the whole text as its tooltip.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    // The text as drawn at the label's present width.
    QString shownText() const;

    // The first `length` characters of every text are drawn whole, and
    // only the rest loses its middle (0: the whole text may).
    void setWholePrefix(qsizetype length);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    qsizetype wholePrefix_ = 0;
};
