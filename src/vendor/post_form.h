#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <stdexcept>

// The two fixed time-outs of vendor posts: the update check's and the
// feedback's. Each is both the time to connect and the longest time the
// exchange may go without sending or receiving data.
inline constexpr int kUpdateCheckPostTimeoutMs = 10000;
inline constexpr int kFeedbackPostTimeoutMs = 3000;

// Replies larger than this are refused: a vendor reply is a few lines.
inline constexpr qsizetype kMaxReplyBytes = 256 * 1024;

// Why a post failed.
enum class PostFailure {
    Certificate, // the server's certificate did not verify (untrusted, expired, wrong name)
    Cancelled,   // the cancel flag was raised
    Other,       // anything else: refused, time-out, not TLS, HTTP error status, too large...
};

class PostFormError : public std::runtime_error {
public:
    PostFormError(PostFailure failure, const std::string& message)
        : std::runtime_error(message), failure_(failure)
    {
    }
    PostFailure failure() const { return failure_; }

private:
    PostFailure failure_;
};

struct PostFormOptions {
    int timeoutMs = kUpdateCheckPostTimeoutMs;
    // PEM file of the certificates trusted for https; empty: the system's store.
    QString caFile;
    // When set and raised (from any thread), the post ends soon with Cancelled.
    const std::atomic<bool>* cancel = nullptr;
};

// One HTTP POST of the fields as a form (formBody), returning the reply body
// read as UTF-8. Blocks the calling thread; any thread may call it, each call
// uses its own connection.
//
// An address whose scheme is "https" (in any case) hands back the body
// whatever the HTTP status and sends "Connection: close"; every other address
// is posted as plain HTTP and a status other than 2xx raises. Redirections
// are never followed, certificates are verified, only http and https are
// spoken. The connection must be made within the time-out T; once it is
// made, the exchange fails when no data moves for T (a reply that has not
// begun T after the request went out is not waited for), and the whole
// exchange must end within 2 T.
//
// Raises PostFormError on every failure. A host under a reserved top-level
// name that never resolves (".example", ".invalid", ".test") fails at once,
// without a lookup, so the build's default host sends nothing anywhere.
QString PostForm(const QString& address, const QStringList& fields, const PostFormOptions& options);
