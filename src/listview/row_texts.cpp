#include "listview/row_texts.h"

#include "search/result_list.h"

QString ColumnCaption(int column)
{
    switch (column) {
    case 0:
        return QStringLiteral("Filename & Foldername");
    case 1:
        return QStringLiteral("Date Modified");
    case 2:
        return QStringLiteral("Type");
    case 3:
        return QStringLiteral("Size (bytes)");
    case 4:
        return QStringLiteral("Length");
    default:
        return QString();
    }
}

QString RemoveExtension(const QString& text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.'))
            return text.left(i);
        if (c == QLatin1Char('/'))
            break;
    }
    return text;
}

namespace {

// Characters of the label that the initial path covers. The label never ends
// in "/" except for the root, whose "/" is the leading delimiter of every
// path below it and stays visible.
qsizetype initialPathLength(const QString& sourceDirectory)
{
    qsizetype n = sourceDirectory.size();
    if (n > 0 && sourceDirectory.at(n - 1) == QLatin1Char('/'))
        --n;
    return n;
}

QString withoutInitialPath(const QString& fullname, const QString& sourceDirectory)
{
    const qsizetype n = initialPathLength(sourceDirectory);
    return fullname.size() <= n ? QString() : fullname.mid(n);
}

} // namespace

QString Sutun1NeOlacak(bool HideInitialPath, bool HideFileExtension, const QString& SourceDirectory,
                       const QString& Fullname, const QString& FName, const QString& FType)
{
    const bool folder = FType == folderTypeText();
    if (!HideInitialPath)
        return HideFileExtension ? RemoveExtension(Fullname) : Fullname;
    if (folder)
        return withoutInitialPath(Fullname, SourceDirectory);
    return HideFileExtension ? RemoveExtension(FName) : FName;
}

QString SizeText(qint64 size, const platform::ProcessFormatSettings& formats)
{
    if (size == -1)
        return QStringLiteral("-");
    return GroupedNumberText(size, formats);
}

QString ColumnText(const TMyRecord& record, int column, const RowTextOptions& options,
                   const platform::ProcessFormatSettings& formats)
{
    switch (column) {
    case 0:
        return Sutun1NeOlacak(options.HideInitialPath, options.HideFileExtension,
                              options.SourceDirectory, record.FFullName, record.FName,
                              record.FType);
    case 1:
        return record.FDate;
    case 2:
        return record.FType;
    case 3:
        return SizeText(record.FSize, formats);
    case 4:
        return record.FLength;
    default:
        return QString();
    }
}

RowTexts MakeRowTexts(const TMyRecord& record, const RowTextOptions& options,
                      const platform::ProcessFormatSettings& formats)
{
    RowTexts texts;
    for (int column = 0; column < kColumnCount; ++column)
        texts[size_t(column)] = ColumnText(record, column, options, formats);
    return texts;
}

std::optional<qint32> RowPictureSlot(bool isFolder, bool showIcons, qint32 imageIndex)
{
    if (isFolder)
        return kFolderPictureSlot;
    if (!showIcons)
        return kDocumentPictureSlot;
    if (imageIndex != -1)
        return imageIndex;
    return std::nullopt;
}
