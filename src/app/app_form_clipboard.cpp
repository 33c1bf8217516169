#include "app/app_form.h"

#include "app/list_selection.h"
#include "platform/desktop/clipboard_payload.h"
#include "ui/message_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTableView>

// Clipboard commands on the selected rows. Each does nothing at all when no
// row is selected.

namespace {

// Shown when the clipboard did not take the data (another program holds
// it): what it holds now is not ours.
void reportClipboardFailure(const TAppForm& form)
{
    ShowMessageDialog(QStringLiteral("Could not complete clipboard operation."), MessageKind::Error,
                      mbOK, form.identity.AppProductName);
}

void putTextOnClipboard(const TAppForm& form, const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    const QString text = platform::linesText(lines);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    if (clipboard->text() != text)
        reportClipboardFailure(form);
}

} // namespace

void TAppForm::Copytoclipboard1Click()
{
    const QStringList paths = selectedPaths(ListView1, resultList);
    if (paths.isEmpty())
        return;
    const QByteArray uriList = platform::uriListBytes(paths);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(platform::filesMimeData(paths).release());
    const QMimeData* now = clipboard->mimeData();
    if (!now || now->data(QStringLiteral("text/uri-list")) != uriList)
        reportClipboardFailure(*this);
}

void TAppForm::copyLinesToClipboard(const QStringList& lines)
{
    putTextOnClipboard(*this, lines);
}

void TAppForm::CopytoClipboard2Click()
{
    putTextOnClipboard(*this, selectedShownNames(ListView1));
}

void TAppForm::CopytoClipboardIncludePaths1Click()
{
    putTextOnClipboard(*this, selectedPaths(ListView1, resultList));
}
