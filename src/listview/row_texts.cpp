/*
 * Turns a result record into the texts of the list's columns and, for raw views, into one
 * tab-separated line of UTF-8 bytes. The first column's text depends on whether the initial path
 * and extensions are hidden; sizes show -1 as "-" and the pending marker as a summing text.
 * RowTextBytes keeps the separator and type texts as bytes and remembers the last minute's date
 * text, so neighbouring records of the same minute reuse it.
 */
#include "listview/row_texts.h"

#include "listview/change_text.h"
#include "platform/local_time.h"
#include "platform/path_codec.h"
#include "search/grouped_number.h"
#include "search/result_list.h"

QString columnCaption(int column, bool diskUsage)
{
    switch (column) {
    case 0:
        return QStringLiteral("Filename & Foldername");
    case 1:
        return QStringLiteral("Date Modified");
    case 2:
        return QStringLiteral("Type");
    case 3:
        return diskUsage ? QStringLiteral("Space on Disk (bytes)") : QStringLiteral("Size (bytes)");
    case 4:
        return QStringLiteral("Length");
    case kProblemColumn:
        return QStringLiteral("Problem");
    case kChangeColumn:
        return changeColumnCaption();
    default:
        return QString();
    }
}

QString removeExtension(const QString& text)
{
    // Scans from the end and stops at the first '/', so only the last part loses an extension:
    // "x.tar.gz" gives "x.tar", "a.b/c" stays as it is.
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
    // Example: "/home/" gives 5, so "/home/x" shows as "/x"; "/" gives 0 and the whole path stays.
    if (n > 0 && sourceDirectory.at(n - 1) == QLatin1Char('/'))
        --n;
    return n;
}

QString withoutInitialPath(const QString& fullname, const QString& sourceDirectory)
{
    const qsizetype n = initialPathLength(sourceDirectory);
    // A full name no longer than the label, such as the source folder itself, shows as empty.
    return fullname.size() <= n ? QString() : fullname.mid(n);
}

} // namespace

QString Sutun1NeOlacak(bool HideInitialPath, bool HideFileExtension, const QString& SourceDirectory,
                       const QString& Fullname, const QString& FName, const QString& FType)
{
    // Folders are told apart by their type text. With the initial path shown, files and folders
    // alike show their full name; hidden, folders show their path below the source folder with any
    // extension kept, and files their own name.
    const bool folder = FType == folderTypeText();
    if (!HideInitialPath)
        return HideFileExtension ? removeExtension(Fullname) : Fullname;
    if (folder)
        return withoutInitialPath(Fullname, SourceDirectory);
    return HideFileExtension ? removeExtension(FName) : FName;
}

namespace {

// The size column's text for an unknown size.
constexpr char kUnknownSizeText[] = "-";

std::string utf8(const QString& text)
{
    return platform::toValidUtf8(text).toStdString();
}

// Appends a grouped number in one append: the digits and separators are
// put together on the stack (a separator of a few bytes; a longer one is
// appended piece by piece).
void appendGroupedNumber(std::string& out, int64_t value, std::string_view separator)
{
    constexpr size_t kMaxSeparator = 4;
    // Separators longer than 4 bytes would not fit the stack buffer, so they go straight into out.
    if (separator.size() > kMaxSeparator) {
        forEachGroupedDigit(
            value, [&out](char c) { out.push_back(c); },
            [&out, separator] { out.append(separator); });
        return;
    }
    // A sign, 19 digits and 6 separators at most.
    char text[1 + 19 + 6 * kMaxSeparator];
    size_t n = 0;
    forEachGroupedDigit(
        value, [&text, &n](char c) { text[n++] = c; },
        [&text, &n, separator] {
            separator.copy(text + n, separator.size());
            n += separator.size();
        });
    out.append(text, n);
}

} // namespace

QString sizeText(qint64 size, const platform::ProcessFormatSettings& formats)
{
    if (size == -1)
        return QString::fromLatin1(kUnknownSizeText);
    if (size == ResultList::kPendingSize)
        return pendingSizeText();
    return GroupedNumberText(size, formats);
}

QString pendingSizeText()
{
    return QStringLiteral("Summing...");
}

QString columnText(const TMyRecord& record, int column, const RowTextOptions& options,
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
        return sizeText(record.FSize, formats);
    case 4:
        return record.FLength;
    case kProblemColumn:
        return record.FProblem;
    case kChangeColumn:
        return changeText(record.FChange, formats);
    default:
        return QString();
    }
}

RowTexts makeRowTexts(const TMyRecord& record, const RowTextOptions& options,
                      const platform::ProcessFormatSettings& formats)
{
    RowTexts texts;
    for (int column = 0; column < kColumnCount; ++column)
        texts[size_t(column)] = columnText(record, column, options, formats);
    return texts;
}

RowTextBytes::RowTextBytes(const platform::DateTextFormat& dates,
                           const platform::ProcessFormatSettings& formats)
    : dates_(dates), thousandSeparator_(utf8(formats.thousandSeparator)),
      fileType_(utf8(fileTypeText())), folderType_(utf8(folderTypeText())),
      lastMinute_(platform::kNoLocalMinute)
{
}

void RowTextBytes::append(std::string& out, const ResultList::RawView& r)
{
    out.append(r.fullPath);
    out.push_back('\t');
    // FDate: empty when the time could not be read.
    if (r.localMinute != platform::kNoLocalMinute) {
        // lastMinute_ persists across calls, so consecutive records of one minute format their
        // date once.
        if (r.localMinute != lastMinute_) {
            lastMinute_ = r.localMinute;
            lastDate_.clear();
            dates_.appendUtf8(lastDate_, r.localMinute);
        }
        out.append(lastDate_);
    }
    out.push_back('\t');
    out.append(r.folder ? folderType_ : fileType_);
    out.push_back('\t');
    // Unlike sizeText, a pending total is written as "-" here too.
    if (r.size == -1 || r.size == ResultList::kPendingSize)
        out.append(kUnknownSizeText);
    else
        appendGroupedNumber(out, r.size, thousandSeparator_);
    out.push_back('\t');
    // FLength: plain digits.
    appendGroupedNumber(out, int64_t(r.length16), {});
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
