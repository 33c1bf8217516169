#pragma once

#include <QLocale>
#include <QString>

// Values about the user's system that vendor requests carry.

// The system described as its distribution's name and version, then the
// kernel and the width of the system: "Debian GNU/Linux 12 (bookworm)
// (Kernel 6.1.0-18-amd64, 64-bit Edition)".
QString OsDescription();

// The locale's language and region joined by "-" ("en-US", "de-DE"; a
// locale without a region gives the language alone); "xx" for the C locale
// or one Qt does not know.
QString UserLocaleName(const QLocale& locale = QLocale::system());

// This machine's id for this application: the system's machine id hashed
// with a key of this application (it never gives the machine id itself
// away), written as a GUID "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower
// case. Empty when the system has no machine id; raises std::runtime_error
// when it has one that cannot be read.
QString ReadMachineGuid();
