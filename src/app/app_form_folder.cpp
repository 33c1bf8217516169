/*
 * Chooses the folder a search starts from, either through a folder dialog or by dropping files and
 * folders onto the window, the filter box or the list. Drops are taken only when they carry a
 * uri-list; takeChildDrop, called for the child widgets, accepts such drags and routes their drops
 * into the window's own dropEvent. A dropped folder becomes the folder, and a dropped file gives
 * the folder that holds it. Both ways end by calling updateRowTextOptions.
 */
#include "app/app_form.h"

#include "search/entry_facts.h"
#include "session/app_settings.h"
#include "session/dropped_names.h"
#include "ui/message_dialog.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>

namespace {

// One format string serves the check and the data read, so they cannot disagree.
const QString& uriListFormat()
{
    static const QString format = QStringLiteral("text/uri-list");
    return format;
}

} // namespace

void TAppForm::BitBtn1Click()
{
    const QString chosen = env_.chooseFolder(this, SelectedFolder);
    // A cancelled dialog returns an empty string and leaves the folder as it was.
    if (chosen.isEmpty())
        return;
    SelectedFolder = chosen;
    AddMyFolder(chosen);
}

void TAppForm::AddMyFolder(const QString& path)
{
    if (path.trimmed().isEmpty())
        return;
    // Example: "/home/user/" is stored and shown as "/home/user".
    QString folder = path;
    // The root keeps its "/": without it nothing would be left.
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    storeSetting(SettingsKeys::LastFolder, folder);
    LabelDirectory->setText(folder);
    LabelDirectory->setToolTip(LabelDirectory->text());
    updateRowTextOptions();
}

void TAppForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(uriListFormat()))
        event->acceptProposedAction();
}

void TAppForm::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(uriListFormat()))
        return;
    event->acceptProposedAction();
    DropPaths(droppedNames(event->mimeData()->data(uriListFormat())));
}

bool TAppForm::takeChildDrop(QEvent* event)
{
    switch (event->type()) {
    // A drag enter is also a drag move, so one cast serves both; taking them keeps the filter box
    // from handling dropped addresses itself.
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasFormat(uriListFormat()))
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasFormat(uriListFormat()))
            return false;
        // A drop on a child acts exactly like a drop on the window.
        dropEvent(drop);
        return true;
    }
    default:
        return false;
    }
}

void TAppForm::DropPaths(const QList<QString>& names)
{
    // Names are applied in turn, so with several valid names the last one decides; an invalid name
    // reports an error and keeps the earlier choice.
    for (const QString& name : names) {
        try {
            if (FolderExists(name)) {
                LabelDirectory->setText(name);
                LabelDirectory->setToolTip(name);
                SelectedFolder = LabelDirectory->text();
            } else if (fileExists(name)) {
                // A file chooses the folder that contains it.
                LabelDirectory->setText(folderOfPath(name));
                LabelDirectory->setToolTip(LabelDirectory->text());
                SelectedFolder = LabelDirectory->text();
            } else {
                ShowMessageDialog(QStringLiteral("Not a valid file: ") + name, MessageKind::Error,
                                  mbOK, QStringLiteral("Error"));
            }
        } catch (...) {
            // A name that cannot be examined is passed over.
        }
    }
    // Runs once after every name was tried, even when none was valid.
    updateRowTextOptions();
}
