#pragma once

#include <QString>
#include <utility>

// A failure that ends an export; its message is shown to the user as it is.
class ExportError {
public:
    explicit ExportError(QString message) : message_(std::move(message)) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Thrown when the user cancels a running export.
struct ExportCancelled {};
