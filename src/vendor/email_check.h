#pragma once

#include <QString>

// True when the whole text is an e-mail address of the form the feedback
// window accepts (case-sensitive, ASCII only):
//   ^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$
// "$" is the very end of the text: a trailing line break does not match.
bool IsValidEmail(const QString& text);
