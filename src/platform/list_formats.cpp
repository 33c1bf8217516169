/*
 * Rewrites a strftime format in three steps. parseInto splits it into literal and conversion
 * pieces and spells out the aliases. dropWithBlank, dropSeconds and dropUnused then remove
 * unwanted conversions together with a neighbouring blank or separator. Finally text joins the
 * pieces back into a format, escaping '%' in the literals. listDateFormat and listTimeFormat check
 * that a day, month and year, or an hour and minute, survive, and otherwise return the ISO-style
 * defaults.
 */
#include "platform/list_formats.h"

#include <vector>

namespace platform {
namespace {

// A format as a row of pieces: literal text, or one conversion.
struct Piece {
    // Null means this piece is literal text. addLiteral merges consecutive text, so right after
    // parsing no two literals are adjacent, and the drop helpers inspect only the neighbours at
    // i-1 and i+1.
    QChar conversion; // null for literal text
    bool noPad = false;
    QString literal;

    bool isLiteral() const { return conversion.isNull(); }
};
using Pieces = std::vector<Piece>;

// The only conversions that dropUnused leaves in place.
const QString kKeptConversions = QStringLiteral("deymYCbBaAHkIlMpP");

void addLiteral(Pieces& pieces, const QString& text)
{
    if (text.isEmpty())
        return;
    if (!pieces.empty() && pieces.back().isLiteral())
        pieces.back().literal += text;
    else
        pieces.push_back(Piece{QChar(), false, text});
}

void parseInto(Pieces& pieces, const QString& format, const QString& ampmFormat, int depth)
{
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        // Plain characters become literals, and so does a '%' that is the last character.
        if (c != QLatin1Char('%') || i + 1 >= n) {
            addLiteral(pieces, QString(c));
            continue;
        }
        qsizetype j = i + 1;
        bool noPad = false;
        // The flags are consumed, but only '-' is recorded: "%_d" and "%0d" both become "%d".
        while (j < n && QStringLiteral("-_0^#").contains(format.at(j))) {
            noPad = noPad || format.at(j) == QLatin1Char('-');
            ++j;
        }
        // The E or O modifier is skipped only when a conversion follows it, so "%Ey" reads as
        // "%y".
        if (j + 1 < n && (format.at(j) == QLatin1Char('E') || format.at(j) == QLatin1Char('O')))
            ++j;
        // A format ending in "%-" or "%E" writes nothing for that tail.
        if (j >= n)
            break; // a "%" with nothing to convert
        i = j;
        const char16_t conversion = format.at(j).unicode();
        // An expansion is parsed in place at one more depth. Nesting stops after two levels, so a
        // T_FMT_AMPM that contains "%r" cannot recurse without end; deeper expansions add nothing.
        const auto spellOut = [&](const QString& expansion) {
            if (depth < 2)
                parseInto(pieces, expansion, ampmFormat, depth + 1);
        };
        switch (conversion) {
        case '%':
            addLiteral(pieces, QStringLiteral("%"));
            break;
        case 'n':
        case 't':
            addLiteral(pieces, QStringLiteral(" "));
            break;
        case 'D':
            spellOut(QStringLiteral("%m/%d/%y"));
            break;
        case 'F':
            spellOut(QStringLiteral("%Y-%m-%d"));
            break;
        case 'T':
            spellOut(QStringLiteral("%H:%M:%S"));
            break;
        case 'R':
            spellOut(QStringLiteral("%H:%M"));
            break;
        case 'r':
            spellOut(ampmFormat.isEmpty() ? QStringLiteral("%I:%M:%S %p") : ampmFormat);
            break;
        case 'h':
            pieces.push_back(Piece{QLatin1Char('b'), noPad, QString()});
            break;
        default:
            // Unknown conversions such as %j or %Z are kept for now and removed later by
            // dropUnused.
            pieces.push_back(Piece{QChar(conversion), noPad, QString()});
            break;
        }
    }
}

Pieces parse(const QString& format, const QString& ampmFormat = QString())
{
    Pieces pieces;
    parseInto(pieces, format, ampmFormat, 0);
    return pieces;
}

bool isLiteralAt(const Pieces& pieces, qsizetype i)
{
    return i >= 0 && i < qsizetype(pieces.size()) && pieces[size_t(i)].isLiteral();
}

// Removes the conversion at i together with one blank next to it (the one
// after it, else the one before it).
void dropWithBlank(Pieces& pieces, qsizetype i)
{
    const auto blankAt = [&pieces](qsizetype k, bool first) {
        if (!isLiteralAt(pieces, k) || pieces[size_t(k)].literal.isEmpty())
            return false;
        const QString& literal = pieces[size_t(k)].literal;
        return (first ? literal.front() : literal.back()).isSpace();
    };
    // Example: the pieces d, " ", Z, " ", Y with %Z at i give "%d %Y". The blank after %Z is
    // removed, and trimmed() in text() clears edge blanks.
    if (blankAt(i + 1, true))
        pieces[size_t(i + 1)].literal.remove(0, 1);
    else if (blankAt(i - 1, false))
        pieces[size_t(i - 1)].literal.chop(1);
    pieces.erase(pieces.begin() + i);
}

// Removes %S with its unit text or with the text that separates it from
// the conversion before it.
void dropSeconds(Pieces& pieces, qsizetype i)
{
    // unit counts the letters and marks that start the following literal, that is, the seconds
    // label.
    qsizetype unit = 0;
    if (isLiteralAt(pieces, i + 1)) {
        const QString& after = pieces[size_t(i + 1)].literal;
        while (unit < after.size() && (after.at(unit).isLetter() || after.at(unit).isMark()))
            ++unit;
    }
    // Example: in "%M분 %S초", "초" is removed and the trailing blank of "분 " is trimmed, giving
    // "%M분". In "%H:%M:%S" no unit follows, so the ":" before %S is cleared instead.
    if (unit > 0) {
        pieces[size_t(i + 1)].literal.remove(0, unit);
        if (isLiteralAt(pieces, i - 1)) {
            QString& before = pieces[size_t(i - 1)].literal;
            while (!before.isEmpty() && before.back().isSpace())
                before.chop(1);
        }
    } else if (isLiteralAt(pieces, i - 1)) {
        pieces[size_t(i - 1)].literal.clear();
    }
    pieces.erase(pieces.begin() + i);
}

bool has(const Pieces& pieces, QLatin1String conversions)
{
    for (const Piece& p : pieces) {
        if (!p.isLiteral() && QString(conversions).contains(p.conversion))
            return true;
    }
    return false;
}

// Drops every conversion that is not kept, and the ones `alsoDrop` names.
void dropUnused(Pieces& pieces, QLatin1String alsoDrop = QLatin1String())
{
    // i moves on only when nothing was erased, because erase shifts the next piece into position
    // i.
    for (qsizetype i = 0; i < qsizetype(pieces.size());) {
        const Piece& p = pieces[size_t(i)];
        if (!p.isLiteral() &&
            (!kKeptConversions.contains(p.conversion) || QString(alsoDrop).contains(p.conversion)))
            dropWithBlank(pieces, i);
        else
            ++i;
    }
}

QString text(const Pieces& pieces)
{
    QString out;
    for (const Piece& p : pieces) {
        if (p.isLiteral()) {
            QString literal = p.literal;
            // A '%' inside literal text is doubled so that the result is still a valid format.
            literal.replace(QLatin1Char('%'), QStringLiteral("%%"));
            out += literal;
        } else {
            out += QLatin1Char('%');
            if (p.noPad)
                out += QLatin1Char('-');
            out += p.conversion;
        }
    }
    return out.trimmed();
}

} // namespace

QString listDateFormat(const QString& dateFormat)
{
    Pieces pieces = parse(dateFormat);
    // The time conversions are dropped as well, since a date format should hold only date fields.
    dropUnused(pieces, QLatin1String("HkIlMpP"));
    const QString out = text(pieces);
    const bool complete = has(pieces, QLatin1String("de")) && has(pieces, QLatin1String("mbB")) &&
                          has(pieces, QLatin1String("yY"));
    // Any one missing part, for example a format with no year, gives the ISO date "%Y-%m-%d".
    return complete ? out : QStringLiteral("%Y-%m-%d");
}

QString listTimeFormat(const QString& timeFormat, const QString& ampmFormat, bool hasAmPmMarkers)
{
    // Passing ampmFormat lets a "%r" in T_FMT expand to the locale's own 12-hour format.
    Pieces pieces = parse(timeFormat, ampmFormat);
    // Seconds go first, while their neighbours are still the literals that were parsed.
    for (qsizetype i = 0; i < qsizetype(pieces.size());) {
        if (pieces[size_t(i)].conversion == QLatin1Char('S'))
            dropSeconds(pieces, i);
        else
            ++i;
    }
    if (!hasAmPmMarkers) {
        for (Piece& p : pieces) {
            if (p.conversion == QLatin1Char('I'))
                p.conversion = QLatin1Char('H');
            else if (p.conversion == QLatin1Char('l'))
                p.conversion = QLatin1Char('k');
        }
        dropUnused(pieces, QLatin1String("pP"));
    }
    dropUnused(pieces, QLatin1String("deymYCbBaA"));
    const bool complete = has(pieces, QLatin1String("HkIl")) && has(pieces, QLatin1String("M"));
    return complete ? text(pieces) : QStringLiteral("%H:%M");
}

} // namespace platform
