#pragma once

#include <QByteArray>
#include <QStringList>

// The body of a form post (application/x-www-form-urlencoded). Each field
// is one entry "name=value": the name is the text before the first "=", the
// value all after it, line breaks included (an entry without "=" is a name
// with an empty value). Name and value are percent-encoded from their UTF-8
// bytes, letters, digits and "-", ".", "_", "~" kept, a blank written as
// "+"; the pairs name "=" value are joined with "&" in the order given.
QByteArray formBody(const QStringList& fields);
