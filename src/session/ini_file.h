#pragma once

#include <QString>
#include <vector>

// An INI file held in memory, read once and rewritten whole on every flush.
//
// Reading (load): the file is UTF-8; one leading byte-order mark is skipped.
// Lines end in CR LF, LF or CR. Every line must be an INI line:
// - blank (dropped);
// - a comment, whose first non-blank character is ";" or "#" (kept as it
//   stands);
// - "[Name]" (blanks around it allowed), which opens a section; a later
//   "[Name]" that matches an earlier one continues it;
// - inside a section, a key: a line that holds "=" after a name that is not
//   blank. The name is the text before the first "=" without surrounding
//   blanks, the value is everything after it, kept exactly (blanks, ";", ","
//   and further "=" are ordinary characters).
// Any other line (a "key=value" before the first section too) means the file
// is of another kind: load fails and the store stays empty. Section and key
// names are matched without regard to case; the spelling first seen is kept.
// Comments, unknown sections and unknown keys are written back in their
// order.
//
// Writing (flush): the whole file, UTF-8 with a byte-order mark and CR LF line
// ends: each section as "[Name]" followed by its comments and "key=value"
// lines, in the order read or first written. The bytes go to a temporary file
// in the same folder that is then renamed over the old one, so a failed write
// leaves the old file as it was. When the file is a symbolic link, the file
// it leads to is written in this way and the link stays.
//
// Values that cannot be written as they stand: a value holding CR or LF (it
// would add lines to the file) or a lone UTF-16 surrogate (it has no UTF-8
// form) is kept in memory, so readString() returns it for the rest of the
// run, but flush() writes the value stored before instead; a key that never
// had a writable value is left out of the file.
//
// Section and key names given by the caller must not hold CR, LF or "=";
// section names must not hold "]".
//
// Not thread-safe; one thread owns an instance.
class IniFile {
public:
    explicit IniFile(QString filePath);

    const QString& filePath() const { return filePath_; }

    // Replaces the contents with the file's. A missing file gives an empty
    // store and counts as success. False (with errorString() set and the
    // store left empty) when the file exists but cannot be read, is not
    // valid UTF-8 or holds a line that is not an INI line. Never writes.
    bool load();

    // Empties the store in memory.
    void clear();

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    // True when the key exists in the section, even with an empty value.
    bool hasKey(const QString& section, const QString& key) const;
    // Sets the value in memory, adding the section and the key at the end
    // when missing. Call flush() to store it.
    void writeString(const QString& section, const QString& key, const QString& value);

    // Writes the whole store to the file. On failure returns false, keeps the
    // old file and sets errorString() to
    // "Cannot create file \"<path>\". <reason>".
    bool flush();

    // The reason of the last failed load() or flush().
    const QString& errorString() const { return error_; }

private:
    struct Line {
        QString name;       // the key, or the whole line of a comment
        QString value;      // the value of this run
        QString fileValue;  // the value flush() writes
        bool isKey = true;  // false: a comment
        bool inFile = true; // false: no writable value yet, flush() skips it
    };
    struct Section {
        QString name;
        bool hasHeader = true; // false only for lines before the first header
        std::vector<Line> lines;
    };

    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;
    const Line* findKey(const QString& section, const QString& key) const;
    // False with errorString() set at the first line that is not an INI line.
    bool parse(const QString& text);
    QByteArray serialize() const;

    QString filePath_;
    std::vector<Section> sections_;
    QString error_;
};
