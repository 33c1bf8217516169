#include "listview/column_sort.h"

#include "listview/result_quicksort.h"
#include "platform/local_time.h"
#include "search/result_list.h"
#include "search/search_error.h"

#include <cstdint>
#include <numeric>
#include <optional>

void ColumnSortState::columnClicked(int column)
{
    if (column == SortedColumn) {
        Descending = !Descending;
    } else {
        SortedColumn = column;
        Descending = false;
    }
}

namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

template <typename N> int compareNumbers(N left, N right)
{
    return (left > right) - (left < right);
}

SearchError convertError(QStringView text, const char* what)
{
    return SearchError(QStringLiteral("ConvertError"), QLatin1Char('\'') + text.toString() +
                                                           QLatin1String("' is not a valid ") +
                                                           QLatin1String(what));
}

// An empty text (a date that could not be read from the disk) sorts before
// every date, as an unknown size does.
constexpr int64_t kUnknownDate = INT64_MIN;

int64_t dateValue(QStringView text, const platform::DateTextFormat& format)
{
    if (text.isEmpty())
        return kUnknownDate;
    const std::optional<int64_t> minute = format.parse(text);
    if (!minute)
        throw convertError(text, "date and time");
    return *minute;
}

int64_t lengthValue(QStringView text, QChar thousandSeparator)
{
    bool ok = false;
    qint64 value = 0;
    if (thousandSeparator.isNull() || !text.contains(thousandSeparator)) {
        value = text.toLongLong(&ok, 10);
    } else {
        QString digits = text.toString();
        digits.remove(thousandSeparator);
        value = digits.toLongLong(&ok, 10);
    }
    if (!ok)
        throw convertError(text, "integer value");
    return value;
}

// A record's key and its index in the list, sorted together so that the
// comparisons read neighbouring memory.
struct NumberKey {
    int64_t key;
    qsizetype index;
};

// The first four code units of the text, packed so that comparing two
// prefixes as numbers gives the ordinal order wherever they differ (a text
// that ends early is padded with 0, which sorts first). Equal prefixes fall
// back to comparing the whole texts.
struct TextKey {
    uint64_t prefix;
    QStringView key;
    qsizetype index;
};

uint64_t ordinalPrefix(QStringView text)
{
    uint64_t prefix = 0;
    for (qsizetype i = 0; i < 4; ++i)
        prefix = (prefix << 16) | (i < text.size() ? text[i].unicode() : 0u);
    return prefix;
}

template <typename Key, typename Compare>
std::vector<qsizetype> sortedOrder(std::vector<Key>& keys, bool descending, Compare compare)
{
    if (descending)
        SortResultList(keys, [&compare](const Key& a, const Key& b) { return -compare(a, b); });
    else
        SortResultList(keys, compare);
    std::vector<qsizetype> order;
    order.reserve(keys.size());
    for (const Key& k : keys)
        order.push_back(k.index);
    return order;
}

std::vector<qsizetype> sortNumbers(std::vector<NumberKey>& keys, bool descending)
{
    return sortedOrder(keys, descending, [](const NumberKey& a, const NumberKey& b) {
        return compareNumbers(a.key, b.key);
    });
}

std::vector<qsizetype> sortTexts(const std::vector<QString>& texts, bool descending)
{
    std::vector<TextKey> keys;
    keys.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        keys.push_back(TextKey{ordinalPrefix(texts[i]), QStringView(texts[i]), qsizetype(i)});
    return sortedOrder(keys, descending, [](const TextKey& a, const TextKey& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix ? -1 : 1;
        return compareNames(a.key, b.key);
    });
}

// The minute each date shows, taken from the record's time, so that every
// date the list can show sorts, also one whose text cannot be read back (a
// year before 0). Where the text can be read, the minute is the one it
// reads as.
std::vector<NumberKey> dateKeys(const std::vector<int64_t>& minutes,
                                const platform::DateTextFormat& format)
{
    std::vector<NumberKey> keys;
    keys.reserve(minutes.size());
    // Records of one folder often share their minute: work each run out once.
    int64_t previous = platform::kNoLocalMinute;
    int64_t previousValue = kUnknownDate;
    for (size_t i = 0; i < minutes.size(); ++i) {
        const int64_t minute = minutes[i];
        if (minute != previous) {
            previous = minute;
            previousValue =
                minute == platform::kNoLocalMinute ? kUnknownDate : format.shownMinute(minute);
        }
        keys.push_back(NumberKey{previousValue, qsizetype(i)});
    }
    return keys;
}

// The text of each record's problems; neighbours often share theirs.
std::vector<QString> problemTexts(const std::vector<NameProblems>& problems)
{
    std::vector<QString> texts;
    texts.reserve(problems.size());
    NameProblems previous;
    QString previousText;
    for (const NameProblems& p : problems) {
        if (!(p == previous)) {
            previous = p;
            previousText = nameProblemText(p);
        }
        texts.push_back(previousText);
    }
    return texts;
}

} // namespace

int compareNames(QStringView left, QStringView right)
{
    return sign(left.compare(right, Qt::CaseSensitive));
}

int compareTypes(QStringView left, QStringView right)
{
    return sign(left.compare(right, Qt::CaseSensitive));
}

int compareSizes(qint64 left, qint64 right)
{
    return compareNumbers(left, right);
}

int CompareDateTexts(QStringView left, QStringView right, const platform::DateTextFormat& format)
{
    const int64_t l = dateValue(left, format);
    const int64_t r = dateValue(right, format);
    return compareNumbers(l, r);
}

int CompareLengthTexts(QStringView left, QStringView right, QChar thousandSeparator)
{
    const int64_t l = lengthValue(left, thousandSeparator);
    const int64_t r = lengthValue(right, thousandSeparator);
    return compareNumbers(l, r);
}

std::vector<qsizetype> computeSortOrder(const ResultList& list, int column, bool descending,
                                        const platform::DateTextFormat& dateFormat,
                                        QChar thousandSeparator)
{
    const qsizetype n = list.count();
    if (n < 2 || column < 0 || column > 6) {
        std::vector<qsizetype> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), qsizetype(0));
        return order;
    }
    switch (column) {
    case 0:
        return sortTexts(list.nameKeys(n), descending);
    case 1: {
        std::vector<NumberKey> keys = dateKeys(list.minuteKeys(n), dateFormat);
        return sortNumbers(keys, descending);
    }
    case 2: {
        // FType is exactly "File" or "Folder", and "File" < "Folder".
        const std::vector<bool> folders = list.folderKeys(n);
        std::vector<NumberKey> keys;
        keys.reserve(folders.size());
        for (size_t i = 0; i < folders.size(); ++i)
            keys.push_back(NumberKey{folders[i] ? 1 : 0, qsizetype(i)});
        return sortNumbers(keys, descending);
    }
    case 3: {
        const std::vector<int64_t> sizes = list.sizeKeys(n);
        std::vector<NumberKey> keys;
        keys.reserve(sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i)
            keys.push_back(NumberKey{sizes[i], qsizetype(i)});
        // Totals still being summed keep their list order among themselves,
        // in either direction (the negation of a descending sort is undone
        // here).
        return sortedOrder(keys, descending, [descending](const NumberKey& a, const NumberKey& b) {
            if (a.key == ResultList::kPendingSize && b.key == ResultList::kPendingSize)
                return descending ? compareNumbers(b.index, a.index)
                                  : compareNumbers(a.index, b.index);
            return compareSizes(a.key, b.key);
        });
    }
    case 5:
        return sortTexts(problemTexts(list.problemKeys(n)), descending);
    case 6: {
        const std::vector<RecordChange> changes = list.changeKeys(n);
        std::vector<NumberKey> keys;
        keys.reserve(changes.size());
        for (size_t i = 0; i < changes.size(); ++i)
            keys.push_back(NumberKey{changes[i].sizeDelta, qsizetype(i)});
        return sortNumbers(keys, descending);
    }
    default: {
        const std::vector<QString> texts = list.lengthTexts(n);
        std::vector<NumberKey> keys;
        keys.reserve(texts.size());
        for (size_t i = 0; i < texts.size(); ++i)
            keys.push_back(NumberKey{lengthValue(texts[i], thousandSeparator), qsizetype(i)});
        return sortNumbers(keys, descending);
    }
    }
}

void sortResultListByColumn(ResultList& list, int column, bool descending,
                            const platform::DateTextFormat& dateFormat, QChar thousandSeparator)
{
    list.reorderPrefix(computeSortOrder(list, column, descending, dateFormat, thousandSeparator));
}
