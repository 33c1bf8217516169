#pragma once

#include "app/row_selection_model.h"

#include <QString>

// A text as one line of the result list shows it. Control characters would
// break the line (a name holding a newline shows only up to it) or draw
// nothing, and the fonts of many desktops have no pictures for them, so each
// is written as an escape, as file managers and shells show such names:
// "\n", "\r", "\t", other C0 controls and DEL as "\x1b", C1 controls and the
// line and paragraph separators as "\u0085". Every other character stays.
QString visibleLineText(const QString& text);

// Draws the rows of the result list: selected as the view's row selection
// holds them, and with control characters visible. The model's display
// texts stay the real names, which Find, the clipboard and the file
// commands read.
class ListItemDelegate : public RowSelectionDelegate {
    Q_OBJECT
public:
    using RowSelectionDelegate::RowSelectionDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override;
};
