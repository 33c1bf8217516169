#include "vendor/form_body.h"
#include "vendor/post_form.h"
#include "vendor/vendor_host.h"
#include "vendor/vendor_request.h"
#include "vendor_server_fixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <thread>

namespace {

QString address(bool secure, int port, const QString& path = QStringLiteral("/php/check2.php"))
{
    return (secure ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:")) +
           QString::number(port) + path;
}

// Options that accept the test server's certificate through its CA file, with a 3000 ms time-out
// unless a test that expects waiting passes a shorter one.
PostFormOptions trusting(const TestVendorServer& server, int timeoutMs = 3000)
{
    PostFormOptions options;
    options.timeoutMs = timeoutMs;
    options.caFile = server.caFile();
    return options;
}

} // namespace

class TestPostForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void formBodyCases_data();
    void formBodyCases();

    void sendsTheBodyAndHeaders_data();
    void sendsTheBodyAndHeaders();
    void statusHandling_data();
    void statusHandling();
    void capitalSchemeSelectsTheSecureClient();
    void redirectIsNotFollowed_data();
    void redirectIsNotFollowed();
    void replyIsReadAsUtf8();
    void oversizedReplyFails();
    void replyThatNeverComesTimesOut();
    void replyThatStartsAfterTheTimeOutIsNotTaken_data();
    void replyThatStartsAfterTheTimeOutIsNotTaken();
    void cancelEndsAWaitingPost();
    void reservedHostFailsWithoutLookup();

    void secureThenPlain_data();
    void secureThenPlain();
    void certificateFailureEndsTheRequest_data();
    void certificateFailureEndsTheRequest();
};

void TestPostForm::initTestCase()
{
    // Done once before any test, so no proxy setting from the environment stands between the
    // poster and the loopback server.
    clearProxyEnvironment();
}

void TestPostForm::formBodyCases_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("pairs in order")
        << QStringList{"cmd=check", "version=5.2"} << QByteArray("cmd=check&version=5.2");
    // Blanks become "+", and "&", "=", "+", "%", "/" and "?" are percent-encoded in upper-case
    // hex, so a value cannot split the body into extra fields.
    QTest::newRow("blank as plus, reserved characters encoded")
        << QStringList{"appname=Kestrab - Tindrel", "q=a&b=c+d%e/f?"}
        << QByteArray("appname=Kestrab+-+Tindrel&q=a%26b%3Dc%2Bd%25e%2Ff%3F");
    // Each character is encoded as its UTF-8 bytes: the euro sign becomes three escapes and the
    // emoji four.
    QTest::newRow("UTF-8 bytes") << QStringList{QString::fromUtf8("feedback=ü€😀")}
                                 << QByteArray("feedback=%C3%BC%E2%82%AC%F0%9F%98%80");
    // Carriage returns and line feeds become %0D and %0A, so a multi-line value stays in one
    // field.
    QTest::newRow("line breaks stay in their field")
        << QStringList{"feedback=I like it!\rline 1\r\nline 2", "email=a@b.org"}
        << QByteArray("feedback=I+like+it%21%0Dline+1%0D%0Aline+2&email=a%40b.org");
    // Only the first "=" separates name from value; later ones are encoded, and an empty value
    // keeps its trailing "=".
    QTest::newRow("name ends at the first equals sign")
        << QStringList{"a=b=c", "empty="} << QByteArray("a=b%3Dc&empty=");
    // Letters, digits, "-", "_", "." and "~" pass unchanged.
    QTest::newRow("unreserved characters kept")
        << QStringList{"k=A-z_0.9~"} << QByteArray("k=A-z_0.9~");
}

void TestPostForm::formBodyCases()
{
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, body);
    QCOMPARE(formBody(fields), body);
}

void TestPostForm::sendsTheBodyAndHeaders_data()
{
    QTest::addColumn<bool>("secure");
    QTest::newRow("https") << true;
    QTest::newRow("http") << false;
}

void TestPostForm::sendsTheBodyAndHeaders()
{
    QFETCH(bool, secure);
    TestVendorServer server;
    // As the tests here use them, the reply fields are status, body, content type, a redirect
    // target, and whether to hold the reply back.
    server.setReply(secure, {200, "OK", "text/plain", "", false});
    const QStringList fields{"cmd=feedback", "feedback=Line 1\r\nLine 2 ü", "email=a+b@c-d.org"};
    QCOMPARE(PostForm(address(secure, secure ? server.httpsPort() : server.httpPort()), fields,
                      trusting(server)),
             QStringLiteral("OK"));
    // Exactly one request is recorded, and its body must equal the formBody encoding of the
    // fields.
    const auto received = server.requests(secure);
    QCOMPARE(received.size(), size_t(1));
    QCOMPARE(received[0].path, std::string("/php/check2.php"));
    QCOMPARE(received[0].body,
             std::string("cmd=feedback&feedback=Line+1%0D%0ALine+2+%C3%BC&email=a%2Bb%40c-d.org"));
    QCOMPARE(received[0].header("Content-Type"), std::string("application/x-www-form-urlencoded"));
    // The comparison with secure requires Connection: close over HTTPS and forbids it over HTTP;
    // neither side may send an Expect header.
    QCOMPARE(received[0].header("Connection") == "close", secure);
    QCOMPARE(received[0].header("Expect"), std::string());
}

void TestPostForm::statusHandling_data()
{
    QTest::addColumn<bool>("secure");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("raises");
    // The two clients treat error statuses differently: over HTTPS a 404 or 500 still yields the
    // body, while over HTTP they raise PostFailure::Other.
    QTest::newRow("https 404 hands back the body") << true << 404 << false;
    QTest::newRow("https 500 hands back the body") << true << 500 << false;
    QTest::newRow("http 404 raises") << false << 404 << true;
    QTest::newRow("http 500 raises") << false << 500 << true;
    QTest::newRow("http 204 is success") << false << 204 << false;
}

void TestPostForm::statusHandling()
{
    QFETCH(bool, secure);
    QFETCH(int, status);
    QFETCH(bool, raises);
    TestVendorServer server;
    server.setReply(secure, {status, "page body", "text/plain", "", false});
    const QString target = address(secure, secure ? server.httpsPort() : server.httpPort());
    try {
        const QString reply = PostForm(target, {"cmd=check"}, trusting(server));
        QVERIFY2(!raises, "no error raised");
        // For 204 the expected reply is empty, although the server was given a body.
        QCOMPARE(reply, status == 204 ? QString() : QStringLiteral("page body"));
    } catch (const PostFormError& error) {
        QVERIFY2(raises, error.what());
        QCOMPARE(error.failure(), PostFailure::Other);
    }
}

void TestPostForm::capitalSchemeSelectsTheSecureClient()
{
    TestVendorServer server;
    server.setReply(true, {404, "not found page", "text/plain", "", false});
    // Only the upper-case scheme leads to HTTPS here. The 404 body coming back and the Connection:
    // close header show that the secure client handled it.
    const QString target = QStringLiteral("HTTPS://127.0.0.1:%1/x").arg(server.httpsPort());
    QCOMPARE(PostForm(target, {"cmd=check"}, trusting(server)), QStringLiteral("not found page"));
    QCOMPARE(server.requests(true)[0].header("Connection"), std::string("close"));
}

void TestPostForm::redirectIsNotFollowed_data()
{
    QTest::addColumn<bool>("secure");
    QTest::newRow("https") << true;
    QTest::newRow("http") << false;
}

void TestPostForm::redirectIsNotFollowed()
{
    QFETCH(bool, secure);
    TestVendorServer server;
    // A 302 to /elsewhere yields the body over HTTPS and raises over HTTP. Either way the server
    // sees the original path once and never the redirect target.
    server.setReply(secure, {302, "moved", "text/plain", "/elsewhere", false});
    const QString target = address(secure, secure ? server.httpsPort() : server.httpPort());
    if (secure) {
        QCOMPARE(PostForm(target, {"cmd=check"}, trusting(server)), QStringLiteral("moved"));
    } else {
        QVERIFY_THROWS_EXCEPTION(PostFormError, PostForm(target, {"cmd=check"}, trusting(server)));
    }
    QCOMPARE(server.requests(secure).size(), size_t(1));
    QCOMPARE(server.requests(secure)[0].path, std::string("/php/check2.php"));
}

void TestPostForm::replyIsReadAsUtf8()
{
    TestVendorServer server;
    // The body is UTF-8 while the content type names another charset; the expected text shows that
    // the reply is decoded as UTF-8 regardless.
    server.setReply(false, {200,
                            "Gr\xC3\xBC\xC3\x9F"
                            "e",
                            "text/plain; charset=iso-8859-1", "", false});
    QCOMPARE(PostForm(address(false, server.httpPort()), {"cmd=check"}, trusting(server)),
             QString::fromUtf8("Grüße"));
}

void TestPostForm::oversizedReplyFails()
{
    TestVendorServer server;
    // One byte over kMaxReplyBytes must raise, while exactly kMaxReplyBytes must come back whole,
    // so the limit is inclusive.
    server.setReply(false,
                    {200, std::string(size_t(kMaxReplyBytes) + 1, 'x'), "text/plain", "", false});
    QVERIFY_THROWS_EXCEPTION(PostFormError, PostForm(address(false, server.httpPort()),
                                                     {"cmd=check"}, trusting(server)));
    // setReply replaces the reply on the same server, so the second post sees the new body.
    server.setReply(false,
                    {200, std::string(size_t(kMaxReplyBytes), 'x'), "text/plain", "", false});
    QCOMPARE(PostForm(address(false, server.httpPort()), {"cmd=check"}, trusting(server)).size(),
             kMaxReplyBytes);
}

void TestPostForm::replyThatNeverComesTimesOut()
{
    TestVendorServer server;
    // The reply is held back, so only the time-out can end the post.
    server.setReply(false, {200, "", "text/plain", "", true});
    QElapsedTimer clock;
    clock.start();
    try {
        PostForm(address(false, server.httpPort()), {"cmd=check"}, trusting(server, 500));
        QFAIL("no time-out");
    } catch (const PostFormError& error) {
        QCOMPARE(error.failure(), PostFailure::Other);
    }
    // Bounded by connect plus response time-out; measured generously.
    QVERIFY2(clock.elapsed() >= 400 && clock.elapsed() < 5000,
             qPrintable(QString::number(clock.elapsed())));
}

void TestPostForm::replyThatStartsAfterTheTimeOutIsNotTaken_data()
{
    QTest::addColumn<bool>("secure");
    QTest::newRow("https") << true;
    QTest::newRow("http") << false;
}

void TestPostForm::replyThatStartsAfterTheTimeOutIsNotTaken()
{
    // T to connect, then T without data: an answer that begins after 1.5 T
    // is too late, though the whole exchange would still end within 2 T.
    QFETCH(bool, secure);
    constexpr int kTimeoutMs = 600;
    TestVendorServer server;
    server.setReply(secure, {200, "late reply", "text/plain", "", false});
    // kTimeoutMs * 3 / 2 gives 900 ms of silence after the request; this exceeds the 600 ms limit
    // but stays under the 1200 ms sum of both limits.
    server.setReplyDelay(secure, std::chrono::milliseconds(kTimeoutMs * 3 / 2));
    const QString target = address(secure, secure ? server.httpsPort() : server.httpPort());
    try {
        const QString reply = PostForm(target, {"cmd=check"}, trusting(server, kTimeoutMs));
        QFAIL(qPrintable(QStringLiteral("taken: ") + reply));
    } catch (const PostFormError& error) {
        QCOMPARE(error.failure(), PostFailure::Other);
    }
    // The request itself still reached the server once; only its answer was refused.
    QCOMPARE(server.requests(secure).size(), size_t(1));
}

void TestPostForm::cancelEndsAWaitingPost()
{
    TestVendorServer server;
    server.setReply(false, {200, "", "text/plain", "", true});
    std::atomic<bool> cancel{false};
    // The 20 s time-out is far beyond the test's run, so an error of kind Cancelled rather than
    // Other shows the flag stopped the post.
    PostFormOptions options = trusting(server, 20000);
    options.cancel = &cancel;
    std::thread raiser([&] {
        // Raised once the request has arrived. Should it never come, the
        // post times out instead, and the check below fails.
        if (server.waitForRequests(false, 1, std::chrono::seconds(30)))
            cancel.store(true);
    });
    try {
        PostForm(address(false, server.httpPort()), {"cmd=check"}, options);
        // raiser is joined on both paths before it goes out of scope, since destroying a joinable
        // std::thread terminates the program.
        raiser.join();
        QFAIL("not cancelled");
    } catch (const PostFormError& error) {
        raiser.join();
        QCOMPARE(error.failure(), PostFailure::Cancelled);
    }
}

void TestPostForm::reservedHostFailsWithoutLookup()
{
    // Names under the example, invalid and test domains must fail with an error mentioning
    // "reserved". The last name checks that capitals and a trailing dot do not slip past.
    for (const char* host :
         {"www.kestrab.example", "vendor.invalid", "x.test", "WWW.KESTRAB.EXAMPLE."}) {
        try {
            PostForm(QStringLiteral("https://%1/php/check2.php").arg(QLatin1StringView(host)),
                     {"cmd=check"}, PostFormOptions{});
            QFAIL(host);
        } catch (const PostFormError& error) {
            QVERIFY2(QByteArray(error.what()).contains("reserved"), error.what());
        }
    }
}

void TestPostForm::secureThenPlain_data()
{
    QTest::addColumn<QString>("secureSide"); // "answers", "404", "refused", "plain-http"
    QTest::addColumn<int>("plainStatus");
    QTest::addColumn<QString>("reply"); // "<none>": the request failed
    QTest::addColumn<int>("plainRequests");
    // plainRequests counts the feedback posts that the plain side must record for that row.
    QTest::newRow("secure answers") << "answers" << 200 << "secure reply" << 0;
    // A 404 from the secure side still counts as an answer: its body is returned and no plain
    // attempt follows.
    QTest::newRow("secure 404: body used, no plain attempt") << "404" << 200 << "secure reply" << 0;
    QTest::newRow("secure refused, plain answers") << "refused" << 200 << "plain reply" << 1;
    // When the fallback also answers 404, postToVendor returns no value.
    QTest::newRow("secure refused, plain 404") << "refused" << 404 << "<none>" << 1;
    QTest::newRow("no TLS on the secure port, plain answers")
        << "plain-http" << 200 << "plain reply" << 1;
}

void TestPostForm::secureThenPlain()
{
    QFETCH(QString, secureSide);
    QFETCH(int, plainStatus);
    QFETCH(QString, reply);
    QFETCH(int, plainRequests);
    TestVendorServer server;
    // Only its port number is used, as the HTTPS port on the refused rows.
    RefusingPort refusing;
    server.setReply(true, {secureSide == QLatin1StringView("404") ? 404 : 200, "secure reply",
                           "text/plain", "", false});
    server.setReply(false, {plainStatus, "plain reply", "text/plain", "", false});
    // The copied endpoint is edited before it is handed to ScopedVendorEndpointForTesting, so
    // postToVendor, which takes only a path, reaches the changed ports.
    VendorEndpoint endpoint = server.endpoint();
    if (secureSide == QLatin1StringView("refused"))
        endpoint.httpsPort = refusing.port();
    else if (secureSide == QLatin1StringView("plain-http"))
        endpoint.httpsPort = server.httpPort();
    ScopedVendorEndpointForTesting scoped(endpoint);

    const std::optional<QString> got =
        postToVendor(QStringLiteral("/php/feedback.php"), {"cmd=feedback"}, 3000);
    QCOMPARE(got.value_or(QStringLiteral("<none>")), reply);
    // On the plain-http row the secure attempt's TLS greeting also reached
    // the plain server, as a request it could not read.
    size_t plainPosts = 0;
    // Counting only requests that carry the feedback path and body leaves out the unreadable one
    // from the plain-http row.
    for (const ReceivedRequest& r : server.requests(false))
        plainPosts += r.path == "/php/feedback.php" && r.body == "cmd=feedback";
    QCOMPARE(plainPosts, size_t(plainRequests));
}

void TestPostForm::certificateFailureEndsTheRequest_data()
{
    QTest::addColumn<QString>("presented"); // "untrusted", "wrong-name"
    QTest::newRow("untrusted certificate") << "untrusted";
    QTest::newRow("certificate for another name") << "wrong-name";
}

void TestPostForm::certificateFailureEndsTheRequest()
{
    QFETCH(QString, presented);
    QTemporaryDir dir;
    const TestCertificate other = presented == QLatin1StringView("untrusted")
                                      ? makeTestCertificate(dir.path(), QStringLiteral("other"),
                                                            QStringLiteral("IP:127.0.0.1"))
                                      : makeTestCertificate(dir.path(), QStringLiteral("other"),
                                                            QStringLiteral("DNS:vendor.test"));
    // The server is given other to present on its secure port in place of its own certificate.
    TestVendorServer server(&other);
    VendorEndpoint endpoint = server.endpoint();
    if (presented == QLatin1StringView("wrong-name"))
        endpoint.caFile = other.certFile; // trusted, but made out for another host
    // A plain reply is prepared so that any HTTP fallback would succeed; the last check shows none
    // is made.
    server.setReply(false, {200, "plain reply", "text/plain", "", false});
    ScopedVendorEndpointForTesting scoped(endpoint);

    PostFormOptions options;
    options.caFile = endpoint.caFile;
    try {
        PostForm(vendorAddress(true, QStringLiteral("/php/feedback.php")), {"cmd=feedback"},
                 options);
        QFAIL("the certificate was accepted");
    } catch (const PostFormError& error) {
        // A certificate failure is reported as its own kind, apart from Other.
        QCOMPARE(error.failure(), PostFailure::Certificate);
    }
    // After a certificate failure postToVendor returns no value, and the empty plain request list
    // shows it did not retry over HTTP.
    QVERIFY(!postToVendor(QStringLiteral("/php/feedback.php"), {"cmd=feedback", "email=a@b.org"},
                          3000));
    QVERIFY(server.requests(false).empty());
}

QTEST_GUILESS_MAIN(TestPostForm)
#include "tst_post_form.moc"
