/*
 * Builds the text and fields of a feedback post and reads the server's reply, both through the
 * same line joining and trimming.
 */
#include "vendor/feedback_message.h"

#include "vendor/update_reply.h"

QString trimBlanksAndControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Code units up to U+0020 are trimmed, so a tab, CR LF or NUL at either end goes while blanks
    // inside stay; an all-blank text gives an empty one.
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString feedbackComment(const QString& memoText)
{
    return trimBlanksAndControls(replyLines(memoText).join(QStringLiteral("\r\n")));
}

QString feedbackText(FeedbackMark mark, const QString& comment)
{
    switch (mark) {
    case FeedbackMark::Like:
        // A bare carriage return separates the mark from the comment, whose own lines are joined
        // with CR LF.
        return QStringLiteral("I like it!\r") + comment;
    case FeedbackMark::Dislike:
        return QStringLiteral("I dislike it!\r") + comment;
    case FeedbackMark::None:
        break;
    }
    return comment;
}

QStringList feedbackFields(const QString& appDisplayName, const QString& appVersion,
                           const QString& feedbackText, const QString& email)
{
    QStringList fields{QStringLiteral("cmd=feedback"), QStringLiteral("appname=") + appDisplayName,
                       QStringLiteral("version=") + appVersion,
                       QStringLiteral("feedback=") + feedbackText};
    if (!email.isEmpty())
        fields.append(QStringLiteral("email=") + email);
    return fields;
}

bool isFeedbackDelivered(const QString& reply)
{
    return feedbackComment(reply) == QLatin1StringView("OK");
}
