#include "app/search_icon_list.h"

#include "ui/app_pictures.h"

#include <QMimeDatabase>
#include <QPixmap>

SearchIconList::SearchIconList()
    : folder_(QPixmap::fromImage(folderPicture(16))),
      document_(QPixmap::fromImage(documentPicture(16)))
{
    reset();
}

void SearchIconList::reset()
{
    slots_ = {folder_, document_};
}

qint32 SearchIconList::append(const QIcon& icon)
{
    if (icon.isNull())
        return -1;
    slots_.append(icon);
    return qint32(slots_.size() - 1);
}

QIcon SearchIconList::at(qint32 slot) const
{
    if (slot < 0 || slot >= slots_.size())
        return QIcon();
    return slots_.at(slot);
}

QIcon fileIconOf(const QString& path)
{
    // By the name alone: the file is not opened, and a name that is not
    // UTF-8 (its odd bytes held as escapes) is judged like any other.
    static const QMimeDatabase types;
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QMimeType type = types.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    return icon;
}
