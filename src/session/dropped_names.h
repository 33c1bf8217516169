#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The names of a drop, from its text/uri-list data, in order. A file URI
// ("file:///a/b", "file://host/a/b", "file:/a/b") gives its path,
// percent-decoded to the raw bytes and decoded losslessly, so names that
// are not UTF-8 survive; any other URI is kept as its text. Comment lines
// ("#...") and empty lines are skipped.
QList<QString> droppedNames(const QByteArray& uriList);

// The folder of a dropped file: the path before its last "/", the root "/"
// for a file directly in the root.
QString folderOfPath(const QString& path);
