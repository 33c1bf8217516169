#include "session/store_file.h"

#include <QFile>
#include <QFileInfo>

StoreFileState openStoreFile(IniFile& ini)
{
    if (ini.load())
        return StoreFileState::Opened;
    const QString path = ini.filePath();
    const QFileInfo file(path);
    if (!file.isFile())
        return StoreFileState::Opened; // a folder in its place: a write reports the failure
    // Not ours to read: a fault of rights must not cost the user's options,
    // so nothing is written over it.
    if (!file.isReadable())
        return StoreFileState::KeptInMemory;
    // A hand edit gone wrong, or a file of another kind put (or linked) in
    // its place: kept for the user, and a fresh file starts. A rename moves
    // a link, never the file it leads to.
    const QString kept = path + QStringLiteral(".bad");
    QFile::remove(kept);
    if (!QFile::rename(path, kept))
        return StoreFileState::KeptInMemory;
    return StoreFileState::SetAside;
}
