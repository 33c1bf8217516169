#pragma once

#include "vendor/vendor_host.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// A certificate and key made for one test run (openssl), valid for the
// address 127.0.0.1 or for another name.
struct TestCertificate {
    QString certFile;
    QString keyFile;
};
TestCertificate makeTestCertificate(const QString& folder, const QString& baseName,
                                    const QString& subjectAltName);

// One request the test server received.
struct ReceivedRequest {
    std::string path;
    std::string body;
    std::multimap<std::string, std::string> headers;
    std::string header(const std::string& name) const;
};

// What a test server answers.
struct CannedReply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    std::string location;     // a redirection target, when set
    bool neverAnswer = false; // hold the request until the server stops
};

// An HTTP and an HTTPS server in the test process, both on 127.0.0.1, each
// on its own free port; the HTTPS one presents a certificate that only the
// test's client trusts (caFile). Every request is recorded and answered with
// the scheme's canned reply. Stops and joins its threads when destroyed.
class TestVendorServer {
public:
    // The secure server uses `certificate` when given (for certificate
    // failures), else one for 127.0.0.1 that caFile() holds.
    explicit TestVendorServer(const TestCertificate* certificate = nullptr);
    ~TestVendorServer();

    int httpsPort() const { return httpsPort_; }
    int httpPort() const { return httpPort_; }
    QString caFile() const { return ca_.certFile; }
    QString folder() const { return dir_.path(); }

    // The endpoint of both servers, trusting caFile().
    VendorEndpoint endpoint() const;

    void setReply(bool secure, CannedReply reply);
    // The scheme's server holds each answer until this long after the
    // request arrived (on the monotonic clock); 0: answers at once.
    void setReplyDelay(bool secure, std::chrono::milliseconds delay);
    std::vector<ReceivedRequest> requests(bool secure) const;
    // Waits until the scheme's server has received count requests; false
    // after timeout without them.
    bool waitForRequests(bool secure, size_t count, std::chrono::milliseconds timeout) const;

private:
    void serve(httplib::Server& server, bool secure, const httplib::Request& request,
               httplib::Response& response);

    QTemporaryDir dir_;
    TestCertificate ca_;
    std::unique_ptr<httplib::Server> https_;
    std::unique_ptr<httplib::Server> http_;
    std::thread httpsThread_;
    std::thread httpThread_;
    int httpsPort_ = -1;
    int httpPort_ = -1;

    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    mutable std::condition_variable arrived_; // a request was recorded
    bool stopped_ = false;
    CannedReply replies_[2];
    std::chrono::milliseconds delays_[2]{};
    std::vector<ReceivedRequest> received_[2];
};

// A port on 127.0.0.1 that refuses connections for the object's lifetime (a
// socket bound to it that never listens).
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = -1;
};

// Removes the proxy variables of the environment, so that requests to
// 127.0.0.1 go there directly.
void clearProxyEnvironment();
