#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Reading the update check's reply. Pure functions, no state.

// The reply's lines: split at CR LF, LF or CR; a line break at the very end
// ends the last line and opens no new one, so "" has no line and "a\r\n"
// has one.
QStringList replyLines(const QString& reply);

// The text between "<name>" and "</name>" when the line begins exactly with
// the first and ends exactly with the second (case-sensitive, nothing before
// or after); an empty text for a line of any other form.
QString tagValue(const QString& line, const QString& name);

struct UpdateReply {
    bool error = false;             // the reply begins with "ERROR": nothing else is read
    std::optional<QString> version; // the first line's "version" value, when there is a first line
    std::optional<QString> url;     // the second line's "url" value, when there is a second line
};

UpdateReply parseUpdateReply(const QString& reply);

// The text as a 32-bit decimal integer when it is an optional sign followed
// by ASCII digits only; nothing otherwise.
std::optional<int> strictInteger(const QString& text);

// True when the text with every "." removed is a decimal integer of 32 bits
// (an optional sign, then digits only): "5.3" and "10" are, "", "beta" and
// "5.2a" are not.
bool versionReadsAsInteger(const QString& version);
