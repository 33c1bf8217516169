/*
 * Helpers for the list command tests. They build the main window's result list one record at a
 * time and select rows through the selection model, as clicks do. They also read back each
 * record's full path. RecordingLauncher keeps what the commands hand to the desktop and answers
 * the file manager call at once with fileManagerAnswers.
 */
#include "list_commands_fixture.h"

#include "app/app_form.h"
#include "app/list_selection.h"
#include "app/result_list_model.h"
#include "platform/local_time.h"
#include "platform/path_codec.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

void appendRecord(TAppForm& form, const std::string& path, bool folder, qint64 size)
{
    NewRecord record;
    record.fullPath = path;
    const size_t end =
        (folder && path.size() > 1 && path.back() == '/') ? path.size() - 1 : path.size();
    const size_t slash = path.rfind('/', end - 1);
    // Example: "/a/b.txt" gives end 8, slash 2 and name offset 3. A folder "/a/b/" gives end 4 and
    // slash 2, but its offset is 0 because end falls short of the path's size.
    record.nameOffset = end < path.size() ? 0 : slash + 1;
    record.length16 = uint32_t(platform::decodedLength(path));
    record.folder = folder;
    record.size = size;
    record.localMinute = platform::kNoLocalMinute;
    form.resultList.append(record);
    form.KacItemVarGuncelle();
}

void selectRows(TAppForm& form, const std::vector<int>& rows)
{
    // As clicks do it: through the selection model's select().
    QItemSelectionModel* selection = form.ListView1->selectionModel();
    // Clearing first makes the selection exactly the given rows, so an empty vector leaves nothing
    // selected.
    selection->select(QItemSelection(), QItemSelectionModel::Clear);
    for (const int row : rows)
        selection->select(form.listModel()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

std::vector<int> selectedRows(const TAppForm& form)
{
    std::vector<int> rows;
    for (const qsizetype row : selectedRows(form.ListView1))
        rows.push_back(int(row));
    return rows;
}

QStringList listedPaths(const TAppForm& form)
{
    QStringList paths;
    for (qsizetype i = 0; i < form.resultList.count(); ++i)
        paths << form.resultList.fullNameAt(i);
    return paths;
}

bool RecordingLauncher::openUrl(const QUrl& url)
{
    opened << url;
    return true;
}

void RecordingLauncher::callShowItems(const QStringList& uris, std::function<void(bool)> done)
{
    shownItems << uris;
    done(fileManagerAnswers);
}
