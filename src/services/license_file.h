#pragma once

#include <QString>
#include <QStringList>

// The folders searched for "license.txt", in order: the program's own folder
// (a copy unpacked anywhere), then the installed documentation folder
// (<prefix>/share/doc/tindrel).
QStringList LicenseFolders(const QString& programFolder);

// The full path of the first "license.txt" that exists as a file in the
// folders, or an empty text when there is none.
QString FindLicenseFile(const QStringList& folders);
