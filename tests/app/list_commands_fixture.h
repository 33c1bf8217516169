#pragma once

#include "platform/desktop/launcher.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

class TAppForm;

// Helpers of the tests of the commands on listed items.

// Appends a record for the item at `path` (bytes) to the window's list and
// brings the view and the item count up to it. A folder's own record ends
// in "/" as the walk lists it.
void appendRecord(TAppForm& form, const std::string& path, bool folder = false, qint64 size = -1);

// Selects exactly the given rows (nothing for an empty list).
void selectRows(TAppForm& form, const std::vector<int>& rows);
// The selected rows, ascending.
std::vector<int> selectedRows(const TAppForm& form);
// FFullName of every record, in list order.
QStringList listedPaths(const TAppForm& form);

// Stands in for the desktop: records what the commands hand over. The file
// manager answers as told.
class RecordingLauncher : public platform::Launcher {
public:
    bool openUrl(const QUrl& url) override;

    QList<QUrl> opened;
    QList<QStringList> shownItems;
    bool fileManagerAnswers = true;

protected:
    void callShowItems(const QStringList& uris, std::function<void(bool)> done) override;
};
