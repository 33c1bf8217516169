/*
 * Sends a URL-encoded form by HTTP POST with libcurl and returns the reply body as UTF-8 text, or
 * throws PostFormError with a PostFailure kind. PostForm rejects reserved host names before any
 * network use and sets up one easy handle per call. During the transfer, writeReply collects the
 * body up to kMaxReplyBytes and progress polls the caller's cancel flag; both callbacks share one
 * Transfer. Afterwards, the size limit, cancellation and certificate failures are told apart from
 * other errors.
 */
#include "services/post_form.h"

#include "services/form_body.h"

#include <QUrl>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {

void initCurlOnce()
{
    static std::once_flag once;
    // call_once makes libcurl's process-wide initialisation happen once, even when several threads
    // post at the same time.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    QByteArray reply;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

size_t writeReply(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // The check comes before appending, so the reply never grows past kMaxReplyBytes; the flag
    // lets PostForm tell this write error apart from others.
    if (transfer->reply.size() + qsizetype(bytes) > kMaxReplyBytes) {
        transfer->tooLarge = true;
        return 0; // ends the transfer with CURLE_WRITE_ERROR
    }
    transfer->reply.append(data, qsizetype(bytes));
    return bytes;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* transfer = static_cast<const Transfer*>(user);
    // A non-zero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK; without a flag, the
    // transfer is never cancelled here.
    return transfer->cancel && transfer->cancel->load() ? 1 : 0;
}

bool isReservedHost(const QString& host)
{
    static const char* const reserved[] = {"example", "invalid", "test"};
    // Only the last label counts, compared case-insensitively, and a trailing root dot is dropped
    // first: "Api.Example." gives "example" and is reserved, while "example.org" is not.
    QString name = host.toLower();
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    const QString topLevel = name.section(QLatin1Char('.'), -1);
    for (const char* r : reserved) {
        if (topLevel == QLatin1StringView(r))
            return true;
    }
    return false;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

[[noreturn]] void fail(PostFailure failure, const QString& message)
{
    throw PostFormError(failure, message.toStdString());
}

} // namespace

QString PostForm(const QString& address, const QStringList& fields, const PostFormOptions& options)
{
    // The scheme decides whether the address is secure, which later sets the Connection header and
    // whether the HTTP status is checked.
    const bool secure = address.toLower().startsWith(QLatin1StringView("https://"));
    const QUrl url(address);
    if (isReservedHost(url.host()))
        fail(PostFailure::Other, QStringLiteral("The host name \"%1\" is reserved and never "
                                                "resolves.")
                                     .arg(url.host()));

    initCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        fail(PostFailure::Other, QStringLiteral("Cannot create an HTTP client."));

    // With CURLOPT_POSTFIELDS, libcurl does not copy the body, so these buffers must stay alive
    // until curl_easy_perform returns.
    const QByteArray target = address.toUtf8();
    const QByteArray body = formBody(fields);
    const QByteArray caFile = options.caFile.toLocal8Bit();
    Transfer transfer;
    transfer.cancel = options.cancel;

    // Headers: the form's content type; no "Expect: 100-continue" on long
    // bodies; the secure client closes the connection after the reply.
    curl_slist* list =
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    list = curl_slist_append(list, "Expect:");
    if (secure)
        list = curl_slist_append(list, "Connection: close");
    std::unique_ptr<curl_slist, SlistDeleter> headers(list);

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, target.constData());
    // Only HTTP and HTTPS are allowed, and redirects are not followed.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // NOSIGNAL stops libcurl from using signals for its timeouts, which matters when it runs
    // outside the main thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // The whole transfer may last twice the connect timeout: 5000 ms gives 5 s to connect and 10 s
    // in all.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(options.timeoutMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 2L * options.timeoutMs);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeReply);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    // NOPROGRESS 0 turns the progress callback on; without it, the cancel flag would never be
    // read.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    const CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) {
        // The size limit is checked first, because it surfaces as an ordinary write error.
        if (transfer.tooLarge)
            fail(PostFailure::Other,
                 QStringLiteral("The reply is larger than %1 bytes.").arg(kMaxReplyBytes));
        if (result == CURLE_ABORTED_BY_CALLBACK)
            fail(PostFailure::Cancelled, QStringLiteral("The request was cancelled."));
        const PostFailure failure = result == CURLE_PEER_FAILED_VERIFICATION
                                        ? PostFailure::Certificate
                                        : PostFailure::Other;
        fail(failure, QString::fromUtf8(curl_easy_strerror(result)));
    }
    // Only plain HTTP replies are checked for a 2xx status; a secure reply's body is returned
    // whatever its status.
    if (!secure) {
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299)
            fail(PostFailure::Other, QStringLiteral("HTTP status %1.").arg(status));
    }
    return QString::fromUtf8(transfer.reply);
}
