#pragma once

#include "search/name_check_rules.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Checks names and paths of a listed tree against the rules of a system it
// may be copied to (name_check_rules.h holds the rules and their texts).
//
// How the rules are measured:
//  - Names are the raw bytes of the Linux name. A byte that is not part of
//    valid UTF-8 breaks NotUtf8 and counts as one character (one UTF-16 unit,
//    one byte) for the length rules, as its escaped form (path_codec.h) does;
//    the rules about ASCII characters (forbidden characters, dots, spaces,
//    reserved names) still apply to such a name, since its ASCII bytes mean
//    the same in any reading of it.
//  - "Characters" of Windows and OneDrive limits are UTF-16 code units: a
//    character beyond U+FFFF (most emoji) counts 2, as on Windows.
//  - The full path is measured as the user would meet it after copying the
//    start folder's contents into the target folder: the target folder, one
//    separator, then the path below the start folder with one separator per
//    level ("C:\Backup" + "\" + "docs\a.txt" = 20 units). Separators at the
//    end of the target folder are not counted ("C:\Backup\" measures as
//    "C:\Backup", "C:\" as "C:"). Without a target folder only the path
//    below the start folder is measured. For OneDrive the target folder is
//    the path within the library (e.g. "Documents/Backup"), measured the same.
//  - Control characters are U+0001 to U+001F; DEL and the controls above
//    U+007F are allowed on Windows and pass.
//  - Reserved device names (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9)
//    match in any ASCII letter case, alone or before a dot ("con.txt",
//    "lpt9.tar.gz"), also with spaces before that dot ("nul .txt"), since
//    Windows drops them; "console", "con_", "com10" and "lpt10" pass.
//  - ".lock" and "desktop.ini" and the part "_vti_" match in any ASCII letter
//    case, as the target compares names without case; "~$" is a prefix.
//  - 250 GB is 250 * 2^30 bytes: the sizes that users of that target read
//    count a GB as 2^30 bytes, so a file shown there as "250 GB" is at the
//    limit, not over it. Only files are measured (a folder's size is the sum
//    of its files); an unknown size (negative) passes.
//  - Folder-wide rules mark every entry of a colliding group, not only the
//    later ones: which name came first depends on the order the file system
//    lists them in, and the user must see both to pick one to rename.
//      Windows and OneDrive: names equal after upper-casing each UTF-16 unit
//      with its simple (one to one) mapping, as Windows file systems compare
//      names; no normalisation, so "é" precomposed and "e" + U+0301 differ.
//      macOS: names equal after NFD, simple case folding and NFD again (the
//      canonical caseless match). Qt 6.4 normalises by Unicode 14.0;
//      canonical decompositions of assigned characters never change between
//      versions, so this agrees with the system's comparison for every
//      character both know (older macOS volumes leave a few ranges, such as
//      the CJK compatibility ideographs, undecomposed: there this check may
//      report a pair the volume would keep apart). Case folding is simple
//      folding (QChar::toCaseFolded, one character to one: "ß" stays "ß"),
//      as file systems fold.
//    An escaped byte takes part as itself (never folded).

// "windows", "onedrive" or "macos" in any ASCII letter case; nothing for any
// other text.
std::optional<NameCheckTarget> parseNameCheckTarget(std::string_view text);

// The name parseNameCheckTarget reads: "windows", "onedrive", "macos".
std::string_view nameCheckTargetName(NameCheckTarget target);

// The rules one entry breaks; empty when it breaks none.
class NameProblems {
public:
    bool isEmpty() const { return bits_ == 0; }
    bool has(NameRule rule) const { return (bits_ >> unsigned(rule)) & 1u; }
    void add(NameRule rule) { bits_ |= std::uint32_t(1u) << unsigned(rule); }
    void add(NameProblems other) { bits_ |= other.bits_; }
    bool operator==(const NameProblems&) const = default;
    // Bit n stands for the rule n of NameRule: how a saved list keeps them.
    std::uint32_t bits() const { return bits_; }
    static NameProblems fromBits(std::uint32_t bits)
    {
        NameProblems problems;
        problems.bits_ = bits;
        return problems;
    }

private:
    std::uint32_t bits_ = 0;
};

// The reasons of the problems in the order of kNameRules, joined by "; ";
// empty when there are none.
QString nameProblemText(NameProblems problems);

// Checks the entries of one tree for one target. Used by one thread: the
// folder-wide check keeps its table between calls, so that checking one
// folder after another allocates nothing once the table has grown.
class NameChecker {
public:
    // targetFolder: the folder on the target system that the start folder's
    // contents are copied into, as the user writes it; only its length
    // counts. Empty for none.
    explicit NameChecker(NameCheckTarget target, QStringView targetFolder = {});

    NameCheckTarget target() const { return target_; }

    // The rules one entry breaks by itself (all but the folder-wide ones).
    // relativePath: the entry's path below the start folder, as bytes, its
    // levels separated by "/", without a "/" at either end; the last level
    // is the entry's name. The empty path (the start folder itself) breaks
    // nothing. size: the entry's size in bytes, negative when unknown.
    // Allocates nothing.
    NameProblems checkEntry(std::string_view relativePath, bool isFolder, qint64 size) const;

    // The folder-wide rule: for each names[i] (the names of one folder's
    // entries, as bytes) that equals another of them by the target's
    // comparison, adds the rule to problems[i]. Both spans have the same size.
    // One pass with a hash table; allocates only when the table grows and for
    // names that are not all ASCII.
    void checkFolder(std::span<const std::string_view> names, std::span<NameProblems> problems);

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t index = kEmpty;
        static constexpr std::uint32_t kEmpty = ~std::uint32_t(0);
    };

    NameCheckTarget target_;
    std::size_t targetFolderUnits_ = 0; // with the separator that follows it
    std::vector<Slot> slots_;
};
