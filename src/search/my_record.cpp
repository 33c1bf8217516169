/*
 * Builds each FType text once, on first use, and returns references to it.
 */
#include "search/my_record.h"

const QString& fileTypeText()
{
    static const QString text = QStringLiteral("File");
    return text;
}

const QString& folderTypeText()
{
    static const QString text = QStringLiteral("Folder");
    return text;
}
