/*
 * Shows a file-open dialog that picks one existing file, unless a hook set through
 * setOpenDialogHook answers instead. The hook lives in a function-local static, so it exists
 * before first use and stays until it is replaced.
 */
#include "app/open_dialog.h"

#include <QFileDialog>
#include <QStringList>

namespace {

OpenDialogHook& hook()
{
    static OpenDialogHook instance;
    return instance;
}

} // namespace

void setOpenDialogHook(OpenDialogHook h)
{
    hook() = std::move(h);
}

QString runOpenDialog(QWidget* parent, const OpenDialogRequest& request)
{
    if (hook())
        return hook()(request);
    QFileDialog dialog(parent, request.title, request.startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setSizeGripEnabled(true);
    // "Saved List|*.tindrel-list|Any File|*.*" as the dialog's name filters.
    const QStringList parts = request.filter.split(QLatin1Char('|'));
    QStringList filters;
    // The filter alternates description and pattern, so a trailing description without a pattern
    // is skipped. For example, "Any File|*.*" becomes "Any File (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& pattern = parts[i + 1];
        filters << parts[i] + QStringLiteral(" (") +
                       (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern) +
                       QLatin1Char(')');
    }
    dialog.setNameFilters(filters);
    // Cancel and an empty selection both give an empty text.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}
