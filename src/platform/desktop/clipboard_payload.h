#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <memory>

// What the clipboard commands put on the clipboard. Pure functions; the
// window hands the result to the clipboard.
namespace platform {

// text/uri-list: each item's file: URI followed by CR LF.
QByteArray uriListBytes(const QStringList& paths);

// x-special/gnome-copied-files: "copy", then each URI on a line of its own,
// lines joined by LF, no line end after the last.
QByteArray gnomeCopiedFilesBytes(const QStringList& paths);

// The file list that file managers paste as files (a copy, not a move):
// text/uri-list and x-special/gnome-copied-files, nothing else.
std::unique_ptr<QMimeData> filesMimeData(const QStringList& paths);

// Text lines, each followed by the platform's line end LF (the last one
// too). A byte of a name that is not UTF-8 shows as U+FFFD.
QString linesText(const QStringList& lines);

} // namespace platform
