/*
 * Reads, edits and rewrites an INI file kept in memory as an ordered list of sections, each an
 * ordered list of lines. load decodes the file and hands the text to parse, which builds
 * sections_. readString, hasKey and writeString reach sections and keys through findSection and
 * findKey, which ignore case. flush turns sections_ into bytes with serialize and replaces the
 * file through QSaveFile. Each Line holds the value of this run and the value flush writes, so a
 * value that cannot be written stays readable.
 */
#include "session/ini_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <utility>

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");
const QByteArray kLineEnd("\r\n");

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A CR or LF would split the value over lines, and a lone surrogate has no UTF-8 form.
bool isWritableValue(const QString& value)
{
    return !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')) &&
           value.isValidUtf16();
}

} // namespace

IniFile::IniFile(QString filePath) : filePath_(std::move(filePath)) {}

void IniFile::clear()
{
    sections_.clear();
}

bool IniFile::load()
{
    // Clearing first means that every failure below leaves the store empty.
    clear();
    error_.clear();
    QFile file(filePath_);
    // A missing file is not an error: the first flush creates it.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("Cannot open file \"%1\". %2").arg(filePath_, file.errorString());
        return false;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error_ = QStringLiteral("Cannot read file \"%1\". %2").arg(filePath_, file.errorString());
        return false;
    }
    if (bytes.startsWith(kByteOrderMark))
        bytes.remove(0, kByteOrderMark.size());
    // Only the one mark removed above is skipped; ConvertInitialBom keeps any further mark as a
    // character of the text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        error_ = QStringLiteral("File \"%1\" is not valid UTF-8.").arg(filePath_);
        return false;
    }
    if (parse(text))
        return true;
    // parse may already have added sections before the failing line, so they are dropped here.
    clear();
    return false;
}

bool IniFile::parse(const QString& text)
{
    Section* current = nullptr;
    int lineNumber = 0;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        const QString line = text.mid(start, end - start);
        ++lineNumber;
        start = end;
        // CR LF counts as one line end, a lone CR or LF as one each. "a\r\nb\n" gives the lines
        // "a" and "b", and no empty third line.
        if (start < size) {
            const bool crLf = text[start] == QLatin1Char('\r') && start + 1 < size &&
                              text[start + 1] == QLatin1Char('\n');
            start += crLf ? 2 : 1;
        }

        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Blanks inside the brackets are trimmed too, so "[ Settings ]" opens "Settings"; a
        // repeated name continues the earlier section.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            current = findSection(name);
            if (current == nullptr) {
                sections_.push_back(Section{name, true, {}});
                current = &sections_.back();
            }
            continue;
        }
        Line entry;
        // The "=" is looked for in the untrimmed line, so "  Key = v" gives the name "Key" and the
        // value " v", its leading blank kept.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Comments are tested before keys, so "; a=b" is a comment.
        if (trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'))) {
            entry.name = line;
            entry.isKey = false;
        } else if (current != nullptr && current->hasHeader && equals > 0 &&
                   !line.left(equals).trimmed().isEmpty()) {
            entry.name = line.left(equals).trimmed();
            entry.value = line.mid(equals + 1);
            entry.fileValue = entry.value;
        } else {
            // Not a line of an INI file: the file is of another kind and is
            // never taken (nor later rewritten) as this one.
            error_ = QStringLiteral("File \"%1\" is not an INI file (line %2).")
                         .arg(filePath_)
                         .arg(lineNumber);
            return false;
        }
        // A comment before any header goes into one section without a header; findSection never
        // returns it, and serialize writes no header for it.
        if (current == nullptr) {
            sections_.push_back(Section{QString(), false, {}});
            current = &sections_.back();
        }
        current->lines.push_back(std::move(entry));
    }
    return true;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    for (Section& section : sections_) {
        if (section.hasHeader && sameName(section.name, name))
            return &section;
    }
    return nullptr;
}

// Shares the search of the non-const overload; the result is handed back as const.
const IniFile::Section* IniFile::findSection(const QString& name) const
{
    return const_cast<IniFile*>(this)->findSection(name);
}

const IniFile::Line* IniFile::findKey(const QString& section, const QString& key) const
{
    const Section* found = findSection(section);
    if (found == nullptr)
        return nullptr;
    // The first key of the matching name wins.
    for (const Line& line : found->lines) {
        if (line.isKey && sameName(line.name, key))
            return &line;
    }
    return nullptr;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const
{
    const Line* line = findKey(section, key);
    return line != nullptr ? line->value : defaultValue;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return findKey(section, key) != nullptr;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    Section* target = findSection(section);
    if (target == nullptr) {
        sections_.push_back(Section{section, true, {}});
        target = &sections_.back();
    }
    Line* entry = nullptr;
    for (Line& line : target->lines) {
        if (line.isKey && sameName(line.name, key)) {
            entry = &line;
            break;
        }
    }
    // A new key is added with inFile false, so it reaches the file only once a writable value is
    // given.
    if (entry == nullptr) {
        Line added;
        added.name = key;
        added.inFile = false;
        target->lines.push_back(std::move(added));
        entry = &target->lines.back();
    }
    entry->value = value;
    // An unwritable value changes only value; fileValue keeps the last writable one, which flush
    // writes.
    if (isWritableValue(value)) {
        entry->fileValue = value;
        entry->inFile = true;
    }
}

QByteArray IniFile::serialize() const
{
    QByteArray out = kByteOrderMark;
    for (const Section& section : sections_) {
        if (section.hasHeader)
            out += '[' + section.name.toUtf8() + ']' + kLineEnd;
        for (const Line& line : section.lines) {
            if (!line.isKey)
                out += line.name.toUtf8() + kLineEnd;
            else if (line.inFile)
                out += line.name.toUtf8() + '=' + line.fileValue.toUtf8() + kLineEnd;
        }
    }
    return out;
}

bool IniFile::flush()
{
    error_.clear();
    const QByteArray bytes = serialize();
    QSaveFile file(filePath_);
    // cancelWriting discards the temporary file, so the old file stays as it was.
    const auto fail = [&] {
        error_ = QStringLiteral("Cannot create file \"%1\". %2").arg(filePath_, file.errorString());
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    // A short write counts as a failure.
    if (file.write(bytes) != bytes.size())
        return fail();
    // commit replaces the old file with the temporary one; on failure the old file is kept.
    if (!file.commit()) {
        error_ = QStringLiteral("Cannot create file \"%1\". %2").arg(filePath_, file.errorString());
        return false;
    }
    return true;
}
