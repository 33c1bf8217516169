/*
 * Checks names against the rules of a target. checkEntry makes one byte scan of an entry's last
 * path component, then tests each rule the target applies against that scan, the name and, for the
 * path limits, the target folder's length. checkFolder finds the names in one folder that the
 * target would take for the same name: it hashes each name's comparison form into an
 * open-addressing table and marks both entries of each match. ASCII names are compared and hashed
 * byte by byte; other names are decoded, normalized and case-mapped first.
 */
#include "search/name_check.h"

#include "platform/path_codec.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <bit>

namespace {

using namespace std::string_view_literals;

// Classes of ASCII bytes, as bits.
enum : std::uint8_t { kForbidden = 1, kControl = 2, kColon = 4 };

// Bytes below 0x20 are the ASCII control characters. The colon is in the forbidden set and also
// carries kColon, so the Colon rule can be told apart from ForbiddenCharacter.
constexpr std::array<std::uint8_t, 128> makeAsciiClasses()
{
    std::array<std::uint8_t, 128> classes{};
    for (std::size_t b = 0; b < 0x20; ++b)
        classes[b] = kControl;
    for (char c : R"(<>:"\|?*)"sv)
        classes[std::size_t(c)] |= kForbidden;
    classes[':'] |= kColon;
    return classes;
}
// Built at compile time, so scanName only has to index it.
constexpr std::array<std::uint8_t, 128> kAsciiClasses = makeAsciiClasses();

// What one pass over a name's bytes finds.
struct NameScan {
    std::size_t utf16Units = 0; // an invalid byte counts one, as its escaped form
    std::uint8_t classes = 0;   // kAsciiClasses of every ASCII byte, combined
    bool validUtf8 = true;
};

// A sequence of 4 bytes is a code point beyond the BMP and counts two UTF-16 units; shorter
// sequences count one. Example: "é" (2 bytes) adds 1 unit, a 4-byte emoji adds 2, and a byte that
// starts no valid sequence adds 1 and clears validUtf8.
NameScan scanName(std::string_view name)
{
    NameScan scan;
    std::size_t i = 0;
    while (i < name.size()) {
        const auto b = static_cast<unsigned char>(name[i]);
        if (b < 0x80) {
            // Classes are OR-ed together, so the result only says that some byte of a class
            // occurred, not where it was.
            scan.classes |= kAsciiClasses[b];
            ++scan.utf16Units;
            ++i;
            continue;
        }
        char32_t codePoint;
        const std::size_t length = std::size_t(platform::utf8SequenceLength(name, i, codePoint));
        // Length 0 means that no valid sequence starts here; stepping one byte lets the scan pick
        // up again at the next byte.
        if (length == 0) {
            scan.validUtf8 = false;
            ++scan.utf16Units;
            ++i;
        } else {
            scan.utf16Units += length == 4 ? 2 : 1;
            i += length;
        }
    }
    return scan;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// lowerCase is in lower case already: only text is lowered.
bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lowerCase)
{
    // The two-range std::equal is false when the lengths differ, so "CON" matches "con" but "CONS"
    // does not.
    return std::equal(text.begin(), text.end(), lowerCase.begin(), lowerCase.end(),
                      [](char a, char b) { return lowerAscii(a) == b; });
}

bool containsIgnoringAsciiCase(std::string_view text, std::string_view lowerCase)
{
    return std::search(text.begin(), text.end(), lowerCase.begin(), lowerCase.end(),
                       [](char a, char b) { return lowerAscii(a) == b; }) != text.end();
}

bool isReservedDeviceName(std::string_view name)
{
    // Only the part before the first dot counts, without trailing spaces. Example: "nul.txt", "CON
    // .log" and "lpt9" match; "console" does not.
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    if (base.size() == 3) {
        return equalsIgnoringAsciiCase(base, "con") || equalsIgnoringAsciiCase(base, "prn") ||
               equalsIgnoringAsciiCase(base, "aux") || equalsIgnoringAsciiCase(base, "nul");
    }
    if (base.size() == 4 && base[3] >= '0' && base[3] <= '9') {
        const std::string_view stem = base.substr(0, 3);
        return equalsIgnoringAsciiCase(stem, "com") || equalsIgnoringAsciiCase(stem, "lpt");
    }
    return false;
}

// The one folder-wide rule of a target.
NameRule collisionRule(NameCheckTarget target)
{
    // A target that has the normalized rule uses it; every other target compares names by case
    // alone.
    return nameRuleApplies(NameRule::NormalizedCollision, target) ? NameRule::NormalizedCollision
                                                                  : NameRule::CaseCollision;
}

bool isAscii(std::string_view name)
{
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Upper-cases each UTF-16 unit by its simple mapping; surrogates stay.
void upperCaseUnits(QString& text)
{
    for (QChar& unit : text) {
        if (unit.isSurrogate())
            continue;
        const char32_t upper = QChar::toUpper(char32_t(unit.unicode()));
        // A mapping that would need a surrogate pair is not applied, so the text keeps its number
        // of units.
        if (!QChar::requiresSurrogates(upper))
            unit = QChar(char16_t(upper));
    }
}

// Simple case folding, one character to one, in place. QString::toCaseFolded
// folds the same way at several times the cost.
void foldCase(QString& text)
{
    // Works in the string's own buffer. A pair is replaced only when its fold is also a pair, and
    // a single unit only when its fold is single, so the length never changes. Lone surrogates are
    // left as they are.
    QChar* units = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < size && units[i + 1].isLowSurrogate()) {
            const char32_t folded =
                QChar::toCaseFolded(QChar::surrogateToUcs4(unit, units[i + 1].unicode()));
            if (QChar::requiresSurrogates(folded)) {
                units[i] = QChar(QChar::highSurrogate(folded));
                units[i + 1] = QChar(QChar::lowSurrogate(folded));
            }
            ++i;
        } else if (!QChar::isSurrogate(unit)) {
            const char32_t folded = QChar::toCaseFolded(char32_t(unit));
            if (!QChar::requiresSurrogates(folded))
                units[i] = QChar(char16_t(folded));
        }
    }
}

// The form in which two names of one folder are equal when the target takes
// them for the same name (see name_check.h). For an ASCII name this is the
// name with its letters in upper case (Windows, OneDrive) or lower case
// (macOS), which asciiComparisonUnit gives without building it.
QString comparisonForm(NameRule rule, std::string_view name)
{
    QString text = platform::decodePath(name);
    if (rule == NameRule::NormalizedCollision) {
        // Decomposing before folding lets a precomposed letter and its decomposed spelling fold to
        // the same units.
        text = text.normalized(QString::NormalizationForm_D);
        foldCase(text);
        // Quick when folding left the text in NFD, as it nearly always does.
        return text.normalized(QString::NormalizationForm_D);
    }
    upperCaseUnits(text);
    return text;
}

char asciiComparisonUnit(NameRule rule, char c)
{
    // Lower case for the normalized rule and upper case otherwise, matching how comparisonForm
    // maps ASCII letters, so the ASCII fast paths in comparisonHash and sameForTarget agree with
    // the full forms.
    return rule == NameRule::NormalizedCollision ? lowerAscii(c) : upperAscii(c);
}

// FNV-1a over UTF-16 units, with the high bits folded into the low ones that
// pick a slot.
struct UnitHash {
    std::uint64_t value = 0xcbf29ce484222325ull;
    void add(char16_t unit)
    {
        value ^= unit;
        value *= 0x100000001b3ull;
    }
    // Slots are picked by hash & mask, which uses only the low bits, so the high bits are mixed
    // into them here.
    std::uint64_t result() const { return value ^ (value >> 29); }
};

std::uint64_t comparisonHash(NameRule rule, std::string_view name)
{
    UnitHash hash;
    // ASCII names skip decoding and normalization; their units come from asciiComparisonUnit, the
    // same as in sameForTarget.
    if (isAscii(name)) {
        for (char c : name)
            hash.add(char16_t(asciiComparisonUnit(rule, c)));
    } else {
        for (QChar unit : comparisonForm(rule, name))
            hash.add(unit.unicode());
    }
    return hash.result();
}

bool sameForTarget(NameRule rule, std::string_view a, std::string_view b)
{
    // The fast path applies only when both names are ASCII. A non-ASCII name can still equal an
    // ASCII one, for example the Kelvin sign and "k" under the normalized rule, and only the full
    // comparison forms show that.
    if (isAscii(a) && isAscii(b)) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [rule](char x, char y) {
            return asciiComparisonUnit(rule, x) == asciiComparisonUnit(rule, y);
        });
    }
    return comparisonForm(rule, a) == comparisonForm(rule, b);
}

} // namespace

std::optional<NameCheckTarget> parseNameCheckTarget(std::string_view text)
{
    for (NameCheckTarget target :
         {NameCheckTarget::Windows, NameCheckTarget::OneDrive, NameCheckTarget::MacOs}) {
        // This works because nameCheckTargetName returns lower case, as equalsIgnoringAsciiCase
        // needs. "Windows" and "WINDOWS" both parse; any other text gives nullopt.
        if (equalsIgnoringAsciiCase(text, nameCheckTargetName(target)))
            return target;
    }
    return std::nullopt;
}

std::string_view nameCheckTargetName(NameCheckTarget target)
{
    switch (target) {
    case NameCheckTarget::Windows:
        return "windows";
    case NameCheckTarget::OneDrive:
        return "onedrive";
    case NameCheckTarget::MacOs:
        return "macos";
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

QString nameProblemText(NameProblems problems)
{
    QString text;
    // Reasons are joined in kNameRules row order, whatever order the rules were added in; no
    // problems give an empty text.
    for (const NameRuleRow& row : kNameRules) {
        if (!problems.has(row.rule))
            continue;
        if (!text.isEmpty())
            text += u"; ";
        text += QString::fromUtf8(row.reason.data(), qsizetype(row.reason.size()));
    }
    return text;
}

NameChecker::NameChecker(NameCheckTarget target, QStringView targetFolder) : target_(target)
{
    // Trailing slashes and backslashes are dropped. A non-empty folder counts its UTF-16 units
    // plus one for the separator before the relative path, so "C:\Sync\" counts 7 + 1 = 8.
    while (!targetFolder.isEmpty() && (targetFolder.back() == u'\\' || targetFolder.back() == u'/'))
        targetFolder.chop(1);
    if (!targetFolder.isEmpty())
        targetFolderUnits_ = std::size_t(targetFolder.size()) + 1;
}

NameProblems NameChecker::checkEntry(std::string_view relativePath, bool isFolder,
                                     qint64 size) const
{
    NameProblems problems;
    // An empty path has no name, so no rule is checked.
    if (relativePath.empty())
        return problems;
    const std::size_t slash = relativePath.rfind('/');
    const std::string_view name =
        slash == std::string_view::npos ? relativePath : relativePath.substr(slash + 1);
    const NameScan scan = scanName(name);
    const auto applies = [this](NameRule rule) { return nameRuleApplies(rule, target_); };
    // Each test is a lambda so that it runs only for the rules the target applies.
    const auto check = [&](NameRule rule, auto&& broken) {
        if (applies(rule) && broken())
            problems.add(rule);
    };

    check(NameRule::NotUtf8, [&] { return !scan.validUtf8; });
    check(NameRule::ReservedDeviceName, [&] { return isReservedDeviceName(name); });
    check(NameRule::ReservedFileName, [&] {
        return equalsIgnoringAsciiCase(name, ".lock") ||
               equalsIgnoringAsciiCase(name, "desktop.ini");
    });
    check(NameRule::LockFilePrefix, [&] { return name.starts_with("~$"); });
    check(NameRule::VtiPart, [&] { return containsIgnoringAsciiCase(name, "_vti_"); });
    check(NameRule::ForbiddenCharacter, [&] { return (scan.classes & kForbidden) != 0; });
    check(NameRule::Colon, [&] { return (scan.classes & kColon) != 0; });
    check(NameRule::ControlCharacter, [&] { return (scan.classes & kControl) != 0; });
    check(NameRule::BeginsWithSpace, [&] { return !name.empty() && name.front() == ' '; });
    check(NameRule::EndsWithSpace, [&] { return !name.empty() && name.back() == ' '; });
    check(NameRule::EndsWithDot, [&] { return !name.empty() && name.back() == '.'; });
    check(NameRule::NameTooLongUtf16,
          [&] { return scan.utf16Units > nameRuleRow(NameRule::NameTooLongUtf16).limit; });
    check(NameRule::NameTooLongUtf8,
          [&] { return name.size() > nameRuleRow(NameRule::NameTooLongUtf8).limit; });
    for (NameRule rule : {NameRule::PathTooLongWindows, NameRule::PathTooLongOneDrive}) {
        check(rule, [&] {
            const std::uint64_t limit = nameRuleRow(rule).limit;
            // A path never has more UTF-16 units than bytes.
            if (targetFolderUnits_ + relativePath.size() <= limit)
                return false;
            // Past the quick bound, the parent part is decoded to count its units, and the name's
            // units come from the scan. Example: a folder of 8 units and "a/é" give 8 + 2 + 1 = 11
            // against the limit.
            const std::size_t parentUnits =
                slash == std::string_view::npos
                    ? 0
                    : std::size_t(platform::decodedLength(relativePath.substr(0, slash + 1)));
            return targetFolderUnits_ + parentUnits + scan.utf16Units > limit;
        });
    }
    check(NameRule::FileTooLarge, [&] {
        // Zero and negative sizes (-1 is unknown) never exceed the limit; the cast to unsigned is
        // made only after size > 0.
        return !isFolder && size > 0 &&
               std::uint64_t(size) > nameRuleRow(NameRule::FileTooLarge).limit;
    });
    return problems;
}

void NameChecker::checkFolder(std::span<const std::string_view> names,
                              std::span<NameProblems> problems)
{
    // Slots hold indexes into names, so the two spans must have the same length.
    Q_ASSERT(names.size() == problems.size());
    // Fewer than two names cannot collide.
    if (names.size() < 2)
        return;
    const NameRule rule = collisionRule(target_);
    // At most half full, so a probe ends soon.
    const std::size_t capacity = std::bit_ceil(names.size() * 2);
    if (slots_.size() < capacity)
        slots_.resize(capacity);
    std::fill_n(slots_.begin(), capacity, Slot{});
    const std::size_t mask = capacity - 1;

    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::uint64_t hash = comparisonHash(rule, names[i]);
        // Linear probing wraps through the mask. At most half the slots fill, so an empty one is
        // always reached.
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.index == Slot::kEmpty) {
                slot = Slot{hash, std::uint32_t(i)};
                break;
            }
            // Equal hashes are not enough, so the names themselves are compared. Only the first
            // name of a group stays in the table, so a third equal name finds that first slot and
            // marks the first entry again, which changes nothing.
            if (slot.hash == hash && sameForTarget(rule, names[slot.index], names[i])) {
                problems[slot.index].add(rule);
                problems[i].add(rule);
                break;
            }
        }
    }
}
