/*
 * Sends a form post over HTTP or HTTPS with libcurl and returns the reply body as text, throwing
 * PostFormError on any failure. PostForm checks the host, builds the body with formBody, sets up
 * one easy handle and hands it to runExchange, which drives it through a multi handle in short
 * polls so a cancel flag and a no-progress limit are checked between them. writeReply gathers the
 * reply and stops once kMaxReplyBytes would be passed; PostForm then maps the curl result and, for
 * plain HTTP, the status code to a failure.
 */
#include "vendor/post_form.h"

#include "vendor/form_body.h"

#include <QUrl>
#include <algorithm>
#include <chrono>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {

void initCurlOnce()
{
    static std::once_flag once;
    // call_once makes the global set-up run a single time even when several threads post at once;
    // it is never undone here.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    QByteArray reply;
    bool tooLarge = false;
};

size_t writeReply(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // With 100 bytes held and a 50-byte chunk, 150 is checked against the limit; a reply of
    // exactly kMaxReplyBytes is still taken.
    if (transfer->reply.size() + qsizetype(bytes) > kMaxReplyBytes) {
        transfer->tooLarge = true;
        return 0; // ends the transfer with CURLE_WRITE_ERROR
    }
    transfer->reply.append(data, qsizetype(bytes));
    return bytes;
}

// A count that grows whenever the exchange moves on: the connection made,
// the secure channel set up, a byte of the request sent or of the reply
// received.
curl_off_t progressMark(CURL* c)
{
    curl_off_t connect = 0, secureConnect = 0, sent = 0, received = 0;
    long requestBytes = 0, headerBytes = 0;
    curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connect);
    curl_easy_getinfo(c, CURLINFO_APPCONNECT_TIME_T, &secureConnect);
    curl_easy_getinfo(c, CURLINFO_SIZE_UPLOAD_T, &sent);
    curl_easy_getinfo(c, CURLINFO_SIZE_DOWNLOAD_T, &received);
    curl_easy_getinfo(c, CURLINFO_REQUEST_SIZE, &requestBytes);
    curl_easy_getinfo(c, CURLINFO_HEADER_SIZE, &headerBytes);
    // Only changes of this sum matter: each connection time adds one once set, so reaching the
    // server or finishing the secure handshake counts as progress before any byte moves.
    return (connect > 0 ? 1 : 0) + (secureConnect > 0 ? 1 : 0) + sent + received + requestBytes +
           headerBytes;
}

bool isReservedHost(const QString& host)
{
    static const char* const reserved[] = {"example", "invalid", "test"};
    QString name = host.toLower();
    // A trailing dot is dropped, so "HOST.TEST." matches "test"; a host without dots is its own
    // last label.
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
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// How often a waiting exchange looks at the cancel flag and its clocks.
constexpr std::chrono::milliseconds kPollStep(50);

[[noreturn]] void fail(PostFailure failure, const QString& message)
{
    throw PostFormError(failure, message.toStdString());
}

// Runs the prepared transfer to its end. The connection is bounded by the
// handle's connect time-out and the whole exchange by its overall one; here
// the exchange also fails when it stands still for the time-out (no byte
// sent or received), and ends when the cancel flag is raised.
CURLcode runExchange(CURL* c, const PostFormOptions& options)
{
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), c) != CURLM_OK)
        fail(PostFailure::Other, QStringLiteral("Cannot create an HTTP client."));
    // Removes the easy handle from the multi handle on every way out, thrown failures included;
    // declared after multi, it is destroyed before the multi handle is cleaned up.
    struct Detach {
        CURLM* multi;
        CURL* easy;
        ~Detach() { curl_multi_remove_handle(multi, easy); }
    } detach{multi.get(), c};

    const std::chrono::milliseconds idleLimit(options.timeoutMs);
    Clock::time_point lastProgress = Clock::now();
    curl_off_t mark = 0;
    for (;;) {
        int running = 0;
        const CURLMcode step = curl_multi_perform(multi.get(), &running);
        if (step != CURLM_OK)
            fail(PostFailure::Other, QString::fromUtf8(curl_multi_strerror(step)));
        if (running == 0)
            break;
        // Cancel and idle are checked only while the transfer runs, so a transfer that has just
        // ended is reported by its result.
        if (options.cancel && options.cancel->load())
            fail(PostFailure::Cancelled, QStringLiteral("The request was cancelled."));
        const Clock::time_point now = Clock::now();
        const curl_off_t current = progressMark(c);
        if (current != mark) {
            mark = current;
            lastProgress = now;
        }
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastProgress);
        if (idle >= idleLimit)
            fail(PostFailure::Other,
                 QStringLiteral("No data arrived for %1 ms.").arg(options.timeoutMs));
        // The wait is at most 50 ms and never past the idle limit: with a 1000 ms limit and 980 ms
        // idle it waits 20 ms.
        const auto wait = std::min(kPollStep, idleLimit - idle);
        curl_multi_poll(multi.get(), nullptr, 0, int(wait.count()), nullptr);
    }
    int left = 0;
    // The transfer's result comes from the multi handle's messages; without a message for this
    // handle the call reports CURLE_FAILED_INIT.
    while (const CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == c)
            return message->data.result;
    }
    return CURLE_FAILED_INIT;
}

} // namespace

QString PostForm(const QString& address, const QStringList& fields, const PostFormOptions& options)
{
    // The scheme decides the Connection header and whether the status code is checked below.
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

    const QByteArray target = address.toUtf8();
    const QByteArray body = formBody(fields);
    const QByteArray caFile = options.caFile.toLocal8Bit();
    Transfer transfer;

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
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // CURLOPT_POSTFIELDS keeps only the pointer, so body must live until runExchange returns, as
    // it does here.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // With 10000 ms, connecting may take 10 s and the whole exchange 20 s, while runExchange also
    // ends any 10 s without progress.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(options.timeoutMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 2L * options.timeoutMs);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeReply);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);

    const CURLcode result = runExchange(c, options);
    if (result != CURLE_OK) {
        // Tested first, since writeReply's refusal surfaces only as a plain write error.
        if (transfer.tooLarge)
            fail(PostFailure::Other,
                 QStringLiteral("The reply is larger than %1 bytes.").arg(kMaxReplyBytes));
        const PostFailure failure = result == CURLE_PEER_FAILED_VERIFICATION
                                        ? PostFailure::Certificate
                                        : PostFailure::Other;
        fail(failure, QString::fromUtf8(curl_easy_strerror(result)));
    }
    // Only plain HTTP replies are held to a 2xx status; an HTTPS reply is returned whatever its
    // status.
    if (!secure) {
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299)
            fail(PostFailure::Other, QStringLiteral("HTTP status %1.").arg(status));
    }
    return QString::fromUtf8(transfer.reply);
}
