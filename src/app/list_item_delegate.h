#pragma once

#include <QString>
#include <QStyledItemDelegate>

// A text as one line of the result list shows it. Control characters would
// break the line (a name holding a newline shows only up to it) or draw
// nothing, so each becomes a visible symbol: C0 controls their control
// pictures (U+2400 + code, DEL U+2421), line breaks (LF, NEL, U+2028,
// U+2029) the symbol for newline U+2424, other C1 controls U+FFFD. Every
// other character stays; the result has as many characters as the text.
QString visibleLineText(const QString& text);

// Draws the rows of the result list. The model's display texts stay the
// real names, which Find, the clipboard and the file commands read; only
// what is drawn shows control characters visibly.
class ListItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override;
};
