#pragma once

#include <QString>
#include <QStringList>

// The folders searched for "license.txt", in order: the program's own folder
// (a copy unpacked anywhere), the documentation folder beside an installed
// program (<bin>/../share/doc/tindrel, whatever prefix it was installed to),
// then the documentation folder of the configured prefix.
QStringList licenseSearchFolders(const QString& programFolder);

// The full path of the first "license.txt" that exists as a file in the
// folders, or an empty text when there is none.
QString findLicenseFile(const QStringList& folders);
