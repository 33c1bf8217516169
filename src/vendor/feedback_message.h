#pragma once

#include <QString>
#include <QStringList>

// The parts of a feedback post that do not depend on the window.

enum class FeedbackMark { None, Like, Dislike };

// The text without leading and trailing blanks and control characters
// (every character up to U+0020).
QString trimBlanksAndControls(const QString& text);

// The memo's text as sent: its lines joined with CR LF, trimmed.
QString feedbackComment(const QString& memoText);

// The "feedback=" value: "I like it!" or "I dislike it!" and a carriage
// return before the comment when a mark is set, the comment alone otherwise.
QString feedbackText(FeedbackMark mark, const QString& comment);

// The request's field lines: cmd, appname, version, feedback, and "email="
// only when an address is given.
QStringList feedbackFields(const QString& appDisplayName, const QString& appVersion,
                           const QString& feedbackText, const QString& email);

// True only when the reply, its lines joined with CR LF and trimmed, is
// exactly "OK".
bool isFeedbackDelivered(const QString& reply);
