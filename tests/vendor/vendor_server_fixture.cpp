/*
 * Runs an HTTP and an HTTPS server inside the test process, each on its own loopback port and
 * thread. Each server records every request and answers it with its scheme's canned reply, after
 * an optional delay, or holds it open. Slot 0 of replies_, delays_ and received_ belongs to the
 * secure server and slot 1 to the plain one, and all of them share mutex_ with stopped_. The
 * constructor returns only after both loops have answered a probe. The destructor sets stopped_
 * before stopping the servers so that handlers waiting in serve return. The file also makes
 * openssl test certificates, holds a bound port that refuses connections, and clears proxy
 * variables.
 */
#include "vendor_server_fixture.h"

#include <QProcess>
#include <QtGlobal>
#include <arpa/inet.h>
#include <chrono>
#include <httplib.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Asked once of each server to learn that its loop runs.
const char* const kReadyPath = "/ready-probe";

} // namespace

// Runs the openssl tool to write a self-signed P-256 certificate and an unencrypted key, valid two
// days, as folder/baseName.crt and folder/baseName.key. For example, "/tmp/x" and "local" give
// "/tmp/x/local.crt". It throws with openssl's stderr on a non-zero exit or after 60 seconds.
TestCertificate makeTestCertificate(const QString& folder, const QString& baseName,
                                    const QString& subjectAltName)
{
    TestCertificate c{folder + QLatin1Char('/') + baseName + QStringLiteral(".crt"),
                      folder + QLatin1Char('/') + baseName + QStringLiteral(".key")};
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=Test"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=") + subjectAltName, QStringLiteral("-keyout"),
                   c.keyFile, QStringLiteral("-out"), c.certFile});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl could not make a test certificate: " +
                                 openssl.readAllStandardError().toStdString());
    return c;
}

// Multimap keys compare case-sensitively, so this scans for the first name equal ignoring ASCII
// case; a missing header and an empty value both give an empty string.
std::string ReceivedRequest::header(const std::string& name) const
{
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return std::string();
}

TestVendorServer::TestVendorServer(const TestCertificate* certificate)
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    // This certificate is always made, even when another one is presented, so caFile() and
    // endpoint() always name a file.
    ca_ = makeTestCertificate(dir_.path(), QStringLiteral("local"), QStringLiteral("IP:127.0.0.1"));
    const TestCertificate& presented = certificate ? *certificate : ca_;
    https_ = std::make_unique<httplib::SSLServer>(presented.certFile.toLocal8Bit().constData(),
                                                  presented.keyFile.toLocal8Bit().constData());
    http_ = std::make_unique<httplib::Server>();
    // The same handlers go on both servers; i == 0 is the HTTPS server, which matches slot 0 in
    // serve.
    for (int i = 0; i < 2; ++i) {
        httplib::Server& server = i == 0 ? *https_ : *http_;
        const bool secure = i == 0;
        // Answered before the other handlers, and not recorded.
        server.Get(kReadyPath,
                   [](const httplib::Request&, httplib::Response& r) { r.status = 204; });
        server.Post(".*", [this, &server, secure](const httplib::Request& q, httplib::Response& r) {
            serve(server, secure, q, r);
        });
        server.Get(".*", [this, &server, secure](const httplib::Request& q, httplib::Response& r) {
            serve(server, secure, q, r);
        });
    }
    // bind_to_any_port lets the kernel pick a free port and returns a non-positive value on
    // failure, which is checked below.
    httpsPort_ = https_->bind_to_any_port("127.0.0.1");
    httpPort_ = http_->bind_to_any_port("127.0.0.1");
    if (httpsPort_ <= 0 || httpPort_ <= 0)
        throw std::runtime_error("cannot bind the test servers");
    httpsThread_ = std::thread([this] { https_->listen_after_bind(); });
    httpThread_ = std::thread([this] { http_->listen_after_bind(); });
    // stop() does nothing to a server whose loop has not begun yet: wait
    // until each loop has answered a request, so the destructor always ends
    // them. The secure probe does not check the certificate, which may be
    // one made to fail.
    httplib::SSLClient secureProbe("127.0.0.1", httpsPort_);
    secureProbe.enable_server_certificate_verification(false);
    httplib::Client plainProbe("127.0.0.1", httpPort_);
    if (!secureProbe.Get(kReadyPath) || !plainProbe.Get(kReadyPath))
        throw std::runtime_error("the test servers do not answer");
}

TestVendorServer::~TestVendorServer()
{
    {
        // stopped_ is set under the lock, so a handler that is about to wait cannot miss it;
        // otherwise the joins could wait out a full delay or the 30-second hold.
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
    https_->stop();
    http_->stop();
    httpsThread_.join();
    httpThread_.join();
}

VendorEndpoint TestVendorServer::endpoint() const
{
    VendorEndpoint e;
    e.host = QStringLiteral("127.0.0.1");
    e.httpsPort = httpsPort_;
    e.httpPort = httpPort_;
    e.caFile = ca_.certFile;
    return e;
}

void TestVendorServer::setReply(bool secure, CannedReply reply)
{
    std::lock_guard lock(mutex_);
    // A request already in serve keeps the reply it copied on arrival.
    replies_[secure ? 0 : 1] = std::move(reply);
}

void TestVendorServer::setReplyDelay(bool secure, std::chrono::milliseconds delay)
{
    std::lock_guard lock(mutex_);
    delays_[secure ? 0 : 1] = delay;
}

std::vector<ReceivedRequest> TestVendorServer::requests(bool secure) const
{
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can read it while more requests arrive.
    return received_[secure ? 0 : 1];
}

bool TestVendorServer::waitForRequests(bool secure, size_t count,
                                       std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting, so a count already reached (or 0) returns true at
    // once.
    return arrived_.wait_for(lock, timeout,
                             [&] { return received_[secure ? 0 : 1].size() >= count; });
}

void TestVendorServer::serve(httplib::Server&, bool secure, const httplib::Request& request,
                             httplib::Response& response)
{
    // Waiting on the condition variables releases this lock, so other handlers and test calls go
    // on during a delay.
    std::unique_lock lock(mutex_);
    const int slot = secure ? 0 : 1;
    ReceivedRequest r;
    r.path = request.path;
    r.body = request.body;
    for (const auto& [key, value] : request.headers)
        r.headers.emplace(key, value);
    received_[slot].push_back(std::move(r));
    // Recorded before any delay, so waitForRequests sees requests that are still unanswered.
    arrived_.notify_all();
    const CannedReply reply = replies_[slot];
    if (delays_[slot].count() > 0) {
        const auto until = std::chrono::steady_clock::now() + delays_[slot];
        // With a 500 ms delay, a request arriving at time t is answered at t + 500 ms, unless
        // destruction sets stopped_ first; then it returns without filling the response.
        if (stopping_.wait_until(lock, until, [this] { return stopped_; }))
            return;
    }
    if (reply.neverAnswer) {
        // Held until the server stops; bounded so a fault cannot hang the run.
        stopping_.wait_for(lock, std::chrono::seconds(30), [this] { return stopped_; });
        return;
    }
    response.status = reply.status;
    if (!reply.location.empty())
        response.set_header("Location", reply.location);
    // Always called, so an empty body still carries the reply's content type.
    response.set_content(reply.body, reply.contentType.c_str());
}

RefusingPort::RefusingPort()
{
    // The socket is bound but never listens, so connections to its port are refused, and no other
    // socket can take the port while it stays open.
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    // Port 0 lets the kernel choose; getsockname then reads the chosen port back into address.
    socklen_t size = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("cannot bind a refusing port");
    port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void clearProxyEnvironment()
{
    // Both lower- and upper-case spellings are removed, since HTTP clients may read either.
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy",
                             "ALL_PROXY", "no_proxy", "NO_PROXY"})
        qunsetenv(name);
}
