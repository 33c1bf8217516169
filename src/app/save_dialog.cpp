/*
 * Builds a save-file dialog from a request's filter string and returns the chosen path, unless a
 * hook set through setSaveDialogHook answers instead. The constructor turns description and
 * pattern pairs into name filters and maps each one to its extension; the filterSelected signal
 * and accept() both go through useExtensionOf, so the default suffix follows the chosen type and
 * falls back to the request's default extension.
 */
#include "app/save_dialog.h"

#include <QStringList>

namespace {

// A function-local static: one hook for every call, built on first use.
SaveDialogHook& hook()
{
    static SaveDialogHook instance;
    return instance;
}

} // namespace

SaveFileDialog::SaveFileDialog(QWidget* parent, const SaveDialogRequest& request)
    : QFileDialog(parent), defaultExtension_(request.defaultExtension)
{
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(defaultExtension_);
    setSizeGripEnabled(true);
    // "HTML File|*.html|Any File|*.*" as the dialog's name filters.
    const QStringList parts = request.filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read two at a time, and a trailing odd part is dropped. For example, "HTML
    // File|*.html|Any File|*.*" gives "HTML File (*.html)" mapped to "html", and "Any File (*)"
    // with no map entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& pattern = parts[i + 1];
        const bool any = pattern == QLatin1String("*.*");
        const QString filter = parts[i] + QStringLiteral(" (") +
                               (any ? QStringLiteral("*") : pattern) + QLatin1Char(')');
        filters << filter;
        if (!any && pattern.startsWith(QLatin1String("*.")))
            extensions_.insert(filter, pattern.mid(2));
    }
    setNameFilters(filters);
    // Dialogs of the desktop report the chosen type as it changes.
    connect(this, &QFileDialog::filterSelected, this, &SaveFileDialog::useExtensionOf);
}

void SaveFileDialog::useExtensionOf(const QString& nameFilter)
{
    // A filter with no map entry, such as "Any File (*)", gives the default extension.
    setDefaultSuffix(extensions_.value(nameFilter, defaultExtension_));
}

void SaveFileDialog::accept()
{
    // The current filter is applied again just before the base class takes the name, so the suffix
    // matches the type that is shown at that moment.
    useExtensionOf(selectedNameFilter());
    QFileDialog::accept();
}

void setSaveDialogHook(SaveDialogHook h)
{
    hook() = std::move(h);
}

QString runSaveDialog(QWidget* parent, const SaveDialogRequest& request)
{
    // A set hook replaces the dialog entirely, and no widget is created.
    if (hook())
        return hook()(request);
    SaveFileDialog dialog(parent, request);
    // A rejected dialog and an empty selection both give an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}
