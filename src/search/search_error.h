#pragma once

#include <QString>
#include <exception>

// An error that ends an operation and is shown to the user with its message
// (a search ends with it in the "ERROR" box). className names the kind of
// failure for messages that quote it.
class SearchError : public std::exception {
public:
    SearchError(QString className, QString message)
        : className_(std::move(className)), message_(std::move(message)), utf8_(message_.toUtf8())
    {
    }

    const QString& className() const { return className_; }
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString className_;
    QString message_;
    QByteArray utf8_;
};
