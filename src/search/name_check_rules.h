#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The systems a tree can be checked for before it is copied there.
enum class NameCheckTarget : std::uint8_t {
    Windows,  // "windows": Windows file systems, through the usual path calls
    OneDrive, // "onedrive": the cloud file library and its synchronised folders
    MacOs,    // "macos": macOS file systems
};

// One rule of the check. The order is the order of the table below, and so
// the order in which the problems of one entry are reported.
enum class NameRule : std::uint8_t {
    NotUtf8,
    ReservedDeviceName,
    ReservedFileName,
    LockFilePrefix,
    VtiPart,
    ForbiddenCharacter,
    Colon,
    ControlCharacter,
    BeginsWithSpace,
    EndsWithSpace,
    EndsWithDot,
    NameTooLongUtf16,
    NameTooLongUtf8,
    PathTooLongWindows,
    PathTooLongOneDrive,
    FileTooLarge,
    CaseCollision,
    NormalizedCollision,
};

// Bit of a target in NameRuleRow::targets.
constexpr std::uint8_t nameCheckTargetBit(NameCheckTarget target)
{
    return std::uint8_t(1u << unsigned(target));
}

struct NameRuleRow {
    NameRule rule;
    std::uint8_t targets;    // nameCheckTargetBit of each target the rule applies to
    std::uint64_t limit;     // the largest allowed value, for rules that have one; else 0
    std::string_view reason; // shown to the user, one per problem
};

namespace name_rule_targets {
inline constexpr std::uint8_t kWindows = nameCheckTargetBit(NameCheckTarget::Windows);
inline constexpr std::uint8_t kOneDrive = nameCheckTargetBit(NameCheckTarget::OneDrive);
inline constexpr std::uint8_t kMacOs = nameCheckTargetBit(NameCheckTarget::MacOs);
inline constexpr std::uint8_t kWindowsFamily = kWindows | kOneDrive;
inline constexpr std::uint8_t kAll = kWindows | kOneDrive | kMacOs;
} // namespace name_rule_targets

// The rules, their targets, limits and texts: the one place that states them.
// How each rule is measured is documented in name_check.h.
inline constexpr std::array kNameRules{
    NameRuleRow{NameRule::NotUtf8, name_rule_targets::kAll, 0, "Name is not valid UTF-8"},
    NameRuleRow{NameRule::ReservedDeviceName, name_rule_targets::kWindowsFamily, 0,
                "Name is reserved for a device"},
    NameRuleRow{NameRule::ReservedFileName, name_rule_targets::kOneDrive, 0,
                "Name is reserved for system files"},
    NameRuleRow{NameRule::LockFilePrefix, name_rule_targets::kOneDrive, 0, "Name begins with ~$"},
    NameRuleRow{NameRule::VtiPart, name_rule_targets::kOneDrive, 0, "Name contains _vti_"},
    NameRuleRow{NameRule::ForbiddenCharacter, name_rule_targets::kWindowsFamily, 0,
                "Name contains one of < > : \" \\ | ? *"},
    NameRuleRow{NameRule::Colon, name_rule_targets::kMacOs, 0, "Name contains a colon"},
    NameRuleRow{NameRule::ControlCharacter, name_rule_targets::kWindowsFamily, 0,
                "Name contains a control character"},
    NameRuleRow{NameRule::BeginsWithSpace, name_rule_targets::kOneDrive, 0,
                "Name begins with a space"},
    NameRuleRow{NameRule::EndsWithSpace, name_rule_targets::kWindowsFamily, 0,
                "Name ends with a space"},
    NameRuleRow{NameRule::EndsWithDot, name_rule_targets::kWindowsFamily, 0,
                "Name ends with a dot"},
    NameRuleRow{NameRule::NameTooLongUtf16, name_rule_targets::kWindowsFamily, 255,
                "Name longer than 255 characters"},
    NameRuleRow{NameRule::NameTooLongUtf8, name_rule_targets::kMacOs, 255,
                "Name longer than 255 bytes"},
    NameRuleRow{NameRule::PathTooLongWindows, name_rule_targets::kWindows, 259,
                "Path longer than 259 characters"},
    NameRuleRow{NameRule::PathTooLongOneDrive, name_rule_targets::kOneDrive, 400,
                "Path longer than 400 characters"},
    NameRuleRow{NameRule::FileTooLarge, name_rule_targets::kOneDrive, 250ull << 30,
                "File larger than 250 GB"},
    NameRuleRow{NameRule::CaseCollision, name_rule_targets::kWindowsFamily, 0,
                "Another name in this folder differs only in letter case"},
    NameRuleRow{NameRule::NormalizedCollision, name_rule_targets::kMacOs, 0,
                "Another name in this folder differs only in letter case or Unicode form"},
};

constexpr const NameRuleRow& nameRuleRow(NameRule rule)
{
    return kNameRules[std::size_t(rule)];
}

constexpr bool nameRuleApplies(NameRule rule, NameCheckTarget target)
{
    return (nameRuleRow(rule).targets & nameCheckTargetBit(target)) != 0;
}

constexpr bool nameRulesAreInOrder()
{
    for (std::size_t i = 0; i < kNameRules.size(); ++i) {
        if (std::size_t(kNameRules[i].rule) != i)
            return false;
    }
    return true;
}
static_assert(nameRulesAreInOrder(), "kNameRules lists the rules in the order of NameRule");
static_assert(kNameRules.size() <= 32, "NameProblems keeps one bit per rule");
