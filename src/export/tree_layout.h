#pragma once

#include <QString>
#include <QtGlobal>

// The indented outline of the name column: each level of depth below the
// first record's level is four indent units in front of the name.

// The number of path delimiters ("/") in a name text; no other character
// counts.
qint32 KacTaneSlashVar(const QString& dosyaadi);

// dosyaadi with four times bosluk in front of it for every delimiter beyond
// KacTaneSlashGozardiEt; unchanged when it holds that many or fewer.
QString TreeviewYap(const QString& dosyaadi, const QString& bosluk, qint32 KacTaneSlashGozardiEt);
