/*
 * Counts the '/' characters in a name and puts four copies of bosluk in front of it for each one
 * beyond the ignored count; "a/b/c" with none ignored gets eight copies.
 */
#include "export/tree_layout.h"

qint32 KacTaneSlashVar(const QString& dosyaadi)
{
    return qint32(dosyaadi.count(QLatin1Char('/')));
}

QString TreeviewYap(const QString& dosyaadi, const QString& bosluk, qint32 KacTaneSlashGozardiEt)
{
    const qint32 depth = KacTaneSlashVar(dosyaadi) - KacTaneSlashGozardiEt;
    if (depth <= 0)
        return dosyaadi;
    QString out;
    out.reserve(qsizetype(depth) * 4 * bosluk.size() + dosyaadi.size());
    for (qint32 i = 0; i < depth * 4; ++i)
        out += bosluk;
    out += dosyaadi;
    return out;
}
