#include "app/list_item_delegate.h"

#include <algorithm>

namespace {

constexpr char16_t kNewlineSymbol = 0x2424;
constexpr char16_t kControlPictures = 0x2400;
constexpr char16_t kDeletePicture = 0x2421;

char16_t visibleCharacter(char16_t c)
{
    switch (c) {
    case u'\n':
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return kNewlineSymbol;
    case 0x007f:
        return kDeletePicture;
    default:
        break;
    }
    if (c < 0x20)
        return char16_t(kControlPictures + c);
    if (c >= 0x80 && c < 0xa0)
        return QChar::ReplacementCharacter;
    return c;
}

bool needsSymbol(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029;
}

} // namespace

QString visibleLineText(const QString& text)
{
    const auto first =
        std::find_if(text.cbegin(), text.cend(), [](QChar c) { return needsSymbol(c.unicode()); });
    if (first == text.cend())
        return text;
    QString out = text;
    for (qsizetype i = first - text.cbegin(); i < out.size(); ++i)
        out[i] = QChar(visibleCharacter(out.at(i).unicode()));
    return out;
}

QString ListItemDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    if (value.typeId() == QMetaType::QString)
        return visibleLineText(value.toString());
    return QStyledItemDelegate::displayText(value, locale);
}
