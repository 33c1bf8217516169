#include "app/save_dialog.h"

#include <QFileDialog>
#include <QStringList>

namespace {

SaveDialogHook& hook()
{
    static SaveDialogHook instance;
    return instance;
}

// "HTML File|*.html|Any File|*.*" as the dialog's name filters.
QStringList nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern =
            parts[i + 1] == QLatin1String("*.*") ? QStringLiteral("*") : parts[i + 1];
        filters << parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return filters;
}

} // namespace

void setSaveDialogHook(SaveDialogHook h)
{
    hook() = std::move(h);
}

QString runSaveDialog(QWidget* parent, const SaveDialogRequest& request)
{
    if (hook())
        return hook()(request);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultExtension);
    dialog.setNameFilters(nameFilters(request.filter));
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}
