/*
 * Converts the name-check choice between its stored form, its caption and the status text.
 * storedNameCheckChoice reads the target key and the folder key from the store, and
 * nameCheckChoiceSettings returns the same two keys for writing, so a saved choice reads back
 * unchanged. nameCheckResultText builds the message after a check from the caption and the entry
 * count.
 */
#include "session/name_check_choice.h"

#include "search/name_check.h"
#include "search/result_list.h"
#include "session/settings_store.h"

QString nameCheckTargetCaption(NameCheckTarget target)
{
    // Windows breaks out of the switch to share the final return, which also covers any value
    // outside the listed cases.
    switch (target) {
    case NameCheckTarget::Windows:
        break;
    case NameCheckTarget::OneDrive:
        return QStringLiteral("OneDrive");
    case NameCheckTarget::MacOs:
        return QStringLiteral("macOS");
    }
    return QStringLiteral("Windows");
}

NameCheckChoice storedNameCheckChoice(const SettingsStore& store)
{
    NameCheckChoice choice;
    const QByteArray name = store.read(NameCheckKeys::CheckTarget).toUtf8();
    // When the stored text does not parse, the target keeps its default from NameCheckChoice.
    if (const std::optional<NameCheckTarget> target =
            parseNameCheckTarget(std::string_view(name.constData(), size_t(name.size()))))
        choice.target = *target;
    // The folder text is taken as stored, with no check.
    choice.targetFolder = store.read(NameCheckKeys::CheckTargetFolder);
    return choice;
}

QList<std::pair<QString, QString>> nameCheckChoiceSettings(const NameCheckChoice& choice)
{
    const std::string_view name = nameCheckTargetName(choice.target);
    return {
        {NameCheckKeys::CheckTarget, QString::fromLatin1(name.data(), qsizetype(name.size()))},
        {NameCheckKeys::CheckTargetFolder, choice.targetFolder},
    };
}

QString nameCheckResultText(NameCheckTarget target, qsizetype entries,
                            const platform::ProcessFormatSettings& formats)
{
    const QString prefix =
        QStringLiteral("Check for ") + nameCheckTargetCaption(target) + QStringLiteral(": ");
    if (entries == 0)
        return prefix + QStringLiteral("no problems found");
    // Exactly one entry keeps the singular; 1234 entries goes through GroupedNumberText and is
    // shown grouped as the list shows counts.
    if (entries == 1)
        return prefix + QStringLiteral("1 entry with problems");
    return prefix + GroupedNumberText(entries, formats) + QStringLiteral(" entries with problems");
}
