/*
 * Tests the update check end to end against a local test server. The coverage spans reply parsing,
 * the version and URL helpers, the scrambled form of stored URLs, system facts, the INI store, and
 * CheckNow with its per-day counting. The pure helpers are driven by data rows. The CheckNow tests
 * seed an UpdateStore file, point vendor requests at the server through
 * ScopedVendorEndpointForTesting, and run one check. They then read both the result and a fresh
 * store of the same file. The TChecker tests let the check run on its own and poll until it
 * finishes or the request is seen.
 */
#include "vendor/download_page.h"
#include "vendor/system_facts.h"
#include "vendor/update_check.h"
#include "vendor/update_reply.h"
#include "vendor/url_scramble.h"
#include "vendor_server_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed "today" passed to every check, so the stored LastUpdateCheck can be compared with it as
// text.
const QString kToday = QStringLiteral("2026-12-13");

UpdateCheckInput input()
{
    // The current version is 5.2, so in the checkNow rows a reply naming 5.3 or 5.1 counts as
    // different and 5.2 does not.
    return {QStringLiteral("Kestrab - Tindrel"), QStringLiteral("5.2"), kToday};
}

} // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void parseReply_data();
    void parseReply();
    void versionReadsAsIntegerCases_data();
    void versionReadsAsIntegerCases();
    void scrambleRoundTrip_data();
    void scrambleRoundTrip();
    void unscrambleRejectsWhatIsNotHex_data();
    void unscrambleRejectsWhatIsNotHex();
    void downloadPageUrlCases_data();
    void downloadPageUrlCases();
    void shortDateTextCases();
    void systemFacts();

    void storeReadsDefaultsAndWrites();
    void storeFollowsOnlyLinksToIniFiles_data();
    void storeFollowsOnlyLinksToIniFiles();
    void checkNow_data();
    void checkNow();
    void requestCarriesTheFieldsInOrder();
    void lateReplyIsNotTaken();
    void checkerFinishes();
    void checkerDestroyedDuringARequestEndsPromptly();
};

void TestUpdateCheck::initTestCase()
{
    clearProxyEnvironment();
}

void TestUpdateCheck::parseReply_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("version"); // "<none>": no first line
    QTest::addColumn<QString>("url");     // "<none>": no second line
    // Line one carries the version tag and line two the url tag; CRLF, LF or a lone CR separate
    // them, and further lines are ignored.
    QTest::newRow("both lines") << "<version>5.3</version>\r\n<url>https://x.org/d</url>\r\n"
                                << false << "5.3"
                                << "https://x.org/d";
    QTest::newRow("LF and a third line")
        << "<version>5.3</version>\n<url>u</url>\nmore" << false << "5.3"
        << "u";
    QTest::newRow("only the version line") << "<version>5.3</version>" << false << "5.3"
                                           << "<none>";
    QTest::newRow("empty reply") << "" << false << "<none>"
                                 << "<none>";
    // A first line that is not exactly the lower-case tag pair, with no blanks around it, yields
    // an empty version rather than an absent one.
    QTest::newRow("leading blank") << " <version>5.3</version>" << false << ""
                                   << "<none>";
    QTest::newRow("trailing blank") << "<version>5.3</version> " << false << ""
                                    << "<none>";
    QTest::newRow("tag in capitals") << "<VERSION>5.3</VERSION>" << false << ""
                                     << "<none>";
    // An empty url tag gives an empty string, which is kept as a value.
    QTest::newRow("empty url kept as empty")
        << "<version>5.3</version>\r<url></url>" << false << "5.3"
        << "";
    QTest::newRow("opening tag only") << "<version>" << false << ""
                                      << "<none>";
    // A reply beginning with upper-case ERROR sets error and drops every line after it, while
    // lower-case "error" is an ordinary, unmatched line.
    QTest::newRow("ERROR at the start")
        << "ERROR: database\r\n<version>5.3</version>" << true << "<none>"
        << "<none>";
    QTest::newRow("error in lower case is no error") << "error" << false << ""
                                                     << "<none>";
}

void TestUpdateCheck::parseReply()
{
    QFETCH(QString, reply);
    QFETCH(bool, error);
    QFETCH(QString, version);
    QFETCH(QString, url);
    const UpdateReply parsed = parseUpdateReply(reply);
    QCOMPARE(parsed.error, error);
    QCOMPARE(parsed.version.value_or(QStringLiteral("<none>")), version);
    QCOMPARE(parsed.url.value_or(QStringLiteral("<none>")), url);
}

void TestUpdateCheck::versionReadsAsIntegerCases_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("integer");
    // Only digits separated by dots are accepted; empty text, a lone dot, letters, a blank or a
    // number too large for the reader are rejected.
    QTest::newRow("5.3") << "5.3" << true;
    QTest::newRow("10") << "10" << true;
    QTest::newRow("1.2.3") << "1.2.3" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot only") << "." << false;
    QTest::newRow("beta") << "beta" << false;
    QTest::newRow("5.2a") << "5.2a" << false;
    QTest::newRow("blank inside") << "5. 2" << false;
    QTest::newRow("too large") << "99999999999" << false;
}

void TestUpdateCheck::versionReadsAsIntegerCases()
{
    QFETCH(QString, version);
    QFETCH(bool, integer);
    QCOMPARE(versionReadsAsInteger(version), integer);
}

void TestUpdateCheck::scrambleRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("address") << "https://www.kestrab.example/download/tindrel/";
    QTest::newRow("non-ASCII") << QString::fromUtf8("https://пример.example/ü?q=1&r=€");
    QTest::newRow("all byte values")
        << QString::fromLatin1(QByteArray("\x01\x7f\x20\x80\xff\xfe", 6));
}

void TestUpdateCheck::scrambleRoundTrip()
{
    QFETCH(QString, text);
    const QString stored = scrambleUrl(text);
    // There are two hex digits per UTF-8 byte, so a text of 3 bytes is stored as 6 characters.
    QCOMPARE(stored.size(), text.toUtf8().size() * 2);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]*$")).match(stored).hasMatch());
    // The plain hex of the UTF-8 bytes must not appear, so the bytes are altered before hex
    // encoding.
    if (!text.isEmpty())
        QVERIFY(!stored.contains(QString::fromLatin1(text.toUtf8().toHex().toUpper())));
    QCOMPARE(unscrambleUrl(stored), text);
    // Lower-case hex must unscramble to the same text.
    QCOMPARE(unscrambleUrl(stored.toLower()), text);
}

void TestUpdateCheck::unscrambleRejectsWhatIsNotHex_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain address") << "https://x.org";
    // Dropping one character leaves an odd count, and appending G0 adds a pair that is not hex;
    // each row expects an empty string.
    QTest::newRow("odd count") << scrambleUrl(QStringLiteral("abc")).chopped(1);
    QTest::newRow("one bad pair") << scrambleUrl(QStringLiteral("abc")) + QStringLiteral("G0");
    QTest::newRow("blank") << "A1 B2";
}

void TestUpdateCheck::unscrambleRejectsWhatIsNotHex()
{
    QFETCH(QString, stored);
    QCOMPARE(unscrambleUrl(stored), QString());
}

void TestUpdateCheck::downloadPageUrlCases_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("opened");
    const QString fallback = QStringLiteral("http://") + VendorHost();
    QTest::newRow("https page") << "https://www.kestrab.example/tindrel/"
                                << "https://www.kestrab.example/tindrel/";
    QTest::newRow("http page, scheme in capitals") << "HTTP://x.org/a?b=c"
                                                   << "http://x.org/a?b=c";
    QTest::newRow("empty") << "" << fallback;
    QTest::newRow("file path") << "/usr/bin/xterm" << fallback;
    QTest::newRow("file scheme") << "file:///etc/passwd" << fallback;
    QTest::newRow("other scheme") << "javascript:alert(1)" << fallback;
    QTest::newRow("ftp") << "ftp://x.org/f" << fallback;
    QTest::newRow("no host") << "http:///path" << fallback;
    QTest::newRow("control character") << "https://x.org/\x01" << fallback;
    QTest::newRow("line break") << "https://x.org/\r\nfile:///x" << fallback;
    QTest::newRow("leading blank") << " https://x.org/" << fallback;
}

void TestUpdateCheck::downloadPageUrlCases()
{
    QFETCH(QString, page);
    QFETCH(QString, opened);
    QCOMPARE(downloadPageUrl(page).toString(), opened);
}

void TestUpdateCheck::shortDateTextCases()
{
    const QDate date(2026, 3, 4);
    // A default ProcessFormatSettings gives year-month-day, while the two named presets give
    // month/day/year and day.month.year for the same date.
    QCOMPARE(shortDateText(platform::ProcessFormatSettings{}, date), QStringLiteral("2026-03-04"));
    QCOMPARE(shortDateText(platform::ProcessFormatSettings::unitedStatesEnglish(), date),
             QStringLiteral("03/04/2026"));
    QCOMPARE(shortDateText(platform::ProcessFormatSettings::german(), date),
             QStringLiteral("04.03.2026"));
}

void TestUpdateCheck::systemFacts()
{
    QCOMPARE(UserLocaleName(QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("de-DE"));
    // The C locale gives "xx" rather than a language code.
    QCOMPARE(UserLocaleName(QLocale::c()), QStringLiteral("xx"));
    QVERIFY(OsDescription().contains(QStringLiteral("(Kernel ")));

    const QString guid = ReadMachineGuid();
    QFile machineId(QStringLiteral("/etc/machine-id"));
    // The GUID is only checked where /etc/machine-id holds 32 characters. It must then have
    // lower-case GUID form, must not contain the raw id, and must read the same twice.
    if (machineId.open(QIODevice::ReadOnly) && machineId.readAll().trimmed().size() == 32) {
        QVERIFY(
            QRegularExpression(
                QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                .match(guid)
                .hasMatch());
        // The first readAll left the file at its end, so seek(0) is needed to read the id again.
        machineId.seek(0);
        const QString raw = QString::fromLatin1(machineId.readAll().trimmed());
        QVERIFY(!QString(guid).remove(QLatin1Char('-')).contains(raw));
        QCOMPARE(ReadMachineGuid(), ReadMachineGuid());
    }
}

void TestUpdateCheck::storeReadsDefaultsAndWrites()
{
    QTemporaryDir dir;
    // None of the folders on this path exist yet; the writes below must still succeed.
    const QString path = dir.path() + QStringLiteral("/Kestrab/Tindrel/update.ini");
    {
        UpdateStore store(path);
        QCOMPARE(store.ShowUpdate(), 1);
        QCOMPARE(store.LastUpdateCheckCount(), 0);
        QVERIFY(store.LastUpdateCheck().isEmpty());
        QVERIFY(store.writeShowUpdate(0));
        QVERIFY(store.writeLastUpdateCheck(kToday, 3));
    }
    UpdateStore again(path);
    QCOMPARE(again.ShowUpdate(), 0);
    QCOMPARE(again.LastUpdateCheck(), kToday);
    QCOMPARE(again.LastUpdateCheckCount(), 3);

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // ShowUpdate and LastUpdateCheckCount values that are not plain integers fall back to the
    // defaults 1 and 0.
    file.write("[Settings]\r\nShowUpdate=yes\r\nLastUpdateCheckCount=2x\r\n");
    file.close();
    UpdateStore garbled(path);
    QCOMPARE(garbled.ShowUpdate(), 1);
    QCOMPARE(garbled.LastUpdateCheckCount(), 0);

    // This changes the variable for the rest of the process; defaultFilePath must then give the
    // state folder plus the two names and update.ini.
    qputenv("XDG_STATE_HOME", dir.path().toUtf8());
    QCOMPARE(UpdateStore::defaultFilePath(QStringLiteral("Kestrab"), QStringLiteral("Tindrel")),
             path);
}

void TestUpdateCheck::storeFollowsOnlyLinksToIniFiles_data()
{
    QTest::addColumn<QByteArray>("linked"); // the file update.ini leads to
    QTest::addColumn<bool>("setAside");
    QTest::newRow("file of another kind")
        << QByteArray("root:x:0:0:root:/root:/bin/bash\nbin:x:2:2:bin:/bin:/usr/sbin/nologin\n")
        << true;
    QTest::newRow("INI file") << QByteArray("; mine\r\n[Settings]\r\nShowUpdate=1\r\n") << false;
}

void TestUpdateCheck::storeFollowsOnlyLinksToIniFiles()
{
    // The check writes the store at every start, unasked: a link to a file
    // of another kind is moved aside, never written through.
    QFETCH(QByteArray, linked);
    QFETCH(bool, setAside);
    TestVendorServer server;
    server.setReply(true, {200, "<version>5.2</version>", "text/plain", "", false});
    ScopedVendorEndpointForTesting scoped(server.endpoint());
    const QString target = server.folder() + QStringLiteral("/elsewhere");
    const QString path = server.folder() + QStringLiteral("/update.ini");
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(linked);
    }
    // update.ini is made a symbolic link to target before the store opens it.
    QVERIFY(QFile::link(target, path));

    UpdateStore store(path);
    // RequestSent shows that the check ran and so wrote the date and the count.
    QVERIFY(CheckNow(store, input()).RequestSent);

    const auto contents = [](const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    };
    // For a non-INI target the link is renamed to update.ini.bad and a regular file replaces it;
    // for an INI target the link stays.
    QCOMPARE(QFileInfo(path).isSymLink(), !setAside);
    QCOMPARE(QFileInfo(path + ".bad").isSymLink(), setAside);
    if (setAside) {
        // The linked file is left unchanged, and its contents are reachable through both the
        // target and the renamed link.
        QCOMPARE(contents(target), linked);
        QCOMPARE(contents(path + ".bad"), linked);
        // The new file holds only what the check writes: the date and a count of 1.
        QCOMPARE(contents(path), "\xEF\xBB\xBF[Settings]\r\nLastUpdateCheck=" + kToday.toUtf8() +
                                     "\r\nLastUpdateCheckCount=1\r\n");
    } else {
        // Writing through the link keeps the comment line and ShowUpdate, and adds the date and
        // count after them.
        QCOMPARE(contents(target), "\xEF\xBB\xBF; mine\r\n[Settings]\r\nShowUpdate=1\r\n"
                                   "LastUpdateCheck=" +
                                       kToday.toUtf8() + "\r\nLastUpdateCheckCount=1\r\n");
    }
}

void TestUpdateCheck::checkNow_data()
{
    QTest::addColumn<QString>("showUpdate"); // stored text; "<none>": absent
    QTest::addColumn<QString>("lastCheck");
    QTest::addColumn<int>("lastCount");
    QTest::addColumn<QString>("storedPage"); // unscrambled; "<bad>": not hexadecimal
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("requestSent");
    QTest::addColumn<int>("countAfter");
    QTest::addColumn<bool>("announce");
    QTest::addColumn<QString>("newVersion");
    QTest::addColumn<QString>("downloadPage");

    const QString v53 = QStringLiteral("<version>5.3</version>\r\n<url>https://x.org/get</url>");
    const QString other = QStringLiteral("2026-12-12");
    // The stored count climbs per day. The first three checks announce, the fourth and fifth ask
    // without a popup, and once the count is 5 no request is sent and the count stays 5.
    QTest::newRow("notifications off: no request")
        << "0" << other << 2 << "" << v53 << false << 2 << false << ""
        << "";
    // The stored date differs from today, so the old count of 4 resets and this check stores 1.
    QTest::newRow("first start of a day")
        << "<none>" << other << 4 << "" << v53 << true << 1 << true << "5.3"
        << "https://x.org/get";
    QTest::newRow("second start") << "1" << kToday << 1 << "" << v53 << true << 2 << true << "5.3"
                                  << "https://x.org/get";
    QTest::newRow("third start") << "1" << kToday << 2 << "" << v53 << true << 3 << true << "5.3"
                                 << "https://x.org/get";
    QTest::newRow("fourth start: asks, no popup")
        << "1" << kToday << 3 << "" << v53 << true << 4 << false << "5.3"
        << "https://x.org/get";
    QTest::newRow("fifth start: asks, no popup")
        << "1" << kToday << 4 << "" << v53 << true << 5 << false << "5.3"
        << "https://x.org/get";
    QTest::newRow("sixth start: no request")
        << "1" << kToday << 5 << "" << v53 << false << 5 << false << ""
        << "";
    // The date is compared as text, so a date in any other form counts as a new day and the count
    // restarts at 1.
    QTest::newRow("date stored in another format is a new day")
        << "1"
        << "12/13/2026" << 5 << "" << v53 << true << 1 << true << "5.3"
        << "https://x.org/get";
    // A ShowUpdate that is not a number reads as 1; 0 stops the request and 2 asks but never
    // announces.
    QTest::newRow("ShowUpdate not a number reads as 1")
        << "on" << other << 0 << "" << v53 << true << 1 << true << "5.3"
        << "https://x.org/get";
    QTest::newRow("ShowUpdate 2 asks but never announces")
        << "2" << other << 0 << "" << v53 << true << 1 << false << "5.3"
        << "https://x.org/get";
    // Announcing needs a different version, not a higher one: 5.1 announces, 5.2 does not, and a
    // version that fails versionReadsAsInteger never announces.
    QTest::newRow("same version: no popup")
        << "1" << other << 0 << ""
        << "<version>5.2</version>" << true << 1 << false << "5.2"
        << "";
    QTest::newRow("older version: popup") << "1" << other << 0 << ""
                                          << "<version>5.1</version>" << true << 1 << true << "5.1"
                                          << "";
    QTest::newRow("beta: no popup") << "1" << other << 0 << ""
                                    << "<version>beta</version>" << true << 1 << false << "beta"
                                    << "";
    // Without a url line the stored page stays, whereas an empty url tag replaces it with empty
    // text.
    QTest::newRow("only the version line keeps the stored page")
        << "1" << other << 0 << "https://stored.org/p"
        << "<version>5.3</version>" << true << 1 << true << "5.3"
        << "https://stored.org/p";
    QTest::newRow("empty url replaces the stored page")
        << "1" << other << 0 << "https://stored.org/p"
        << "<version>5.3</version>\n<url></url>" << true << 1 << true << "5.3"
        << "";
    QTest::newRow("leading blank: no popup")
        << "1" << other << 0 << ""
        << " <version>5.3</version>" << true << 1 << false << ""
        << "";
    // An ERROR reply leaves the stored page and announces nothing; only the date and count move.
    QTest::newRow("ERROR reply keeps everything")
        << "1" << other << 0 << "https://stored.org/p"
        << "ERROR\r\n<version>5.3</version>" << true << 1 << false << ""
        << "https://stored.org/p";
    // A stored page that fails to unscramble reads as empty.
    QTest::newRow("stored page not hexadecimal")
        << "1" << other << 0 << "<bad>"
        << "<version>5.3</version>" << true << 1 << true << "5.3"
        << "";
    // The result carries the page exactly as received; the downloadPageUrl rows show such a path
    // being replaced only when opened.
    QTest::newRow("file path as page is stored, not trusted")
        << "1" << other << 0 << ""
        << "<version>5.3</version>\r\n<url>/usr/bin/xterm</url>" << true << 1 << true << "5.3"
        << "/usr/bin/xterm";
}

void TestUpdateCheck::checkNow()
{
    QFETCH(QString, showUpdate);
    QFETCH(QString, lastCheck);
    QFETCH(int, lastCount);
    QFETCH(QString, storedPage);
    QFETCH(QString, reply);
    QFETCH(bool, requestSent);
    QFETCH(int, countAfter);
    QFETCH(bool, announce);
    QFETCH(QString, newVersion);
    QFETCH(QString, downloadPage);

    TestVendorServer server;
    server.setReply(true, {200, reply.toStdString(), "text/plain", "", false});
    ScopedVendorEndpointForTesting scoped(server.endpoint());

    const QString path = server.folder() + QStringLiteral("/state/update.ini");
    {
        UpdateStore seed(path);
        if (showUpdate != QLatin1StringView("<none>"))
            QVERIFY(seed.writeShowUpdate(0)); // replaced below with the row's text
        QVERIFY(seed.writeLastUpdateCheck(lastCheck, lastCount));
        // For "<bad>" a plain URL is stored, which is not hex and so fails to unscramble.
        if (!storedPage.isEmpty())
            QVERIFY(seed.writeCurrentURL(storedPage == QLatin1StringView("<bad>")
                                             ? QStringLiteral("https://x.org")
                                             : scrambleUrl(storedPage)));
    }
    // Editing the file's text lets values such as "on" be stored, which the integer argument of
    // writeShowUpdate cannot carry.
    if (showUpdate != QLatin1StringView("<none>")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        text.replace("ShowUpdate=0", "ShowUpdate=" + showUpdate.toUtf8());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    UpdateStore store(path);
    const UpdateCheckResult result = CheckNow(store, input());
    QCOMPARE(result.RequestSent, requestSent);
    // There is one HTTPS request whenever a request is sent, and never an HTTP one, since the
    // secure side answers.
    QCOMPARE(server.requests(true).size(), size_t(requestSent ? 1 : 0));
    QVERIFY(server.requests(false).empty());
    QCOMPARE(result.AnnounceUpdate, announce);
    QCOMPARE(result.NewVersion, newVersion);
    QCOMPARE(result.DownloadPage, downloadPage);

    UpdateStore after(path);
    QCOMPARE(after.LastUpdateCheckCount(), countAfter);
    // The date is stamped only when a request went out.
    QCOMPARE(after.LastUpdateCheck(), requestSent ? kToday : lastCheck);
    // Rows that seeded a page but expect an empty result, such as "<bad>" and the empty url tag,
    // skip this check of the stored page.
    if (!downloadPage.isEmpty() || storedPage.isEmpty())
        QCOMPARE(unscrambleUrl(after.CurrentURL()), downloadPage);
}

void TestUpdateCheck::requestCarriesTheFieldsInOrder()
{
    TestVendorServer server;
    server.setReply(true, {200, "<version>5.2</version>", "text/plain", "", false});
    ScopedVendorEndpointForTesting scoped(server.endpoint());
    UpdateStore store(server.folder() + QStringLiteral("/update.ini"));
    CheckNow(store, input());
    const auto received = server.requests(true);
    QCOMPARE(received.size(), size_t(1));
    QCOMPARE(received[0].path, std::string("/php/check2.php"));
    const QString body = QString::fromStdString(received[0].body);
    // The fields go out in the order cmd, appname, version, os, local, guid; os and local must be
    // non-empty while guid may be empty.
    QVERIFY2(QRegularExpression(QStringLiteral("^cmd=check&appname=Kestrab\\+-\\+Tindrel&version=5."
                                               "2&os=[^&]+&local=[^&]+&guid=[^&]*$"))
                 .match(body)
                 .hasMatch(),
             qPrintable(body));
}

void TestUpdateCheck::lateReplyIsNotTaken()
{
    // Both attempts get an answer only after one and a half times the
    // time-out: neither is waited for, and nothing is announced.
    TestVendorServer server;
    VendorEndpoint endpoint = server.endpoint();
    // A 600 ms time-out per attempt, against a 900 ms reply delay on both sides, which is 1.5
    // times the time-out.
    endpoint.timeoutMs = 600;
    for (const bool secure : {true, false}) {
        server.setReply(secure, {200, "<version>5.3</version>\r\n<url>https://x.org/get</url>",
                                 "text/plain", "", false});
        server.setReplyDelay(secure, std::chrono::milliseconds(900));
    }
    ScopedVendorEndpointForTesting scoped(endpoint);
    UpdateStore store(server.folder() + QStringLiteral("/update.ini"));
    const UpdateCheckResult result = CheckNow(store, input());
    QVERIFY(result.RequestSent);
    QVERIFY(!result.AnnounceUpdate);
    QVERIFY(result.NewVersion.isEmpty());
    QVERIFY(result.DownloadPage.isEmpty());
    // One request on each side shows that the late HTTPS answer was abandoned and a plain attempt
    // followed, which was also too late.
    QCOMPARE(server.requests(true).size(), size_t(1));
    QCOMPARE(server.requests(false).size(), size_t(1));
}

void TestUpdateCheck::checkerFinishes()
{
    TestVendorServer server;
    server.setReply(
        true, {200, "<version>5.3</version>\n<url>https://x.org/</url>", "text/plain", "", false});
    ScopedVendorEndpointForTesting scoped(server.endpoint());
    // The test polls finished() with QTRY, which serves events while waiting up to 30 s.
    TChecker checker(server.folder() + QStringLiteral("/update.ini"), input());
    QTRY_VERIFY_WITH_TIMEOUT(checker.finished(), 30000);
    QVERIFY(checker.result().AnnounceUpdate);
    QCOMPARE(checker.result().DownloadPage, QStringLiteral("https://x.org/"));
    // A write through store() must be visible to a new UpdateStore opened on the same file.
    QVERIFY(checker.store().writeShowUpdate(0));
    QCOMPARE(UpdateStore(server.folder() + QStringLiteral("/update.ini")).ShowUpdate(), 0);
}

void TestUpdateCheck::checkerDestroyedDuringARequestEndsPromptly()
{
    TestVendorServer server;
    // The reply is held back, so only cancellation can end the request early.
    server.setReply(true, {200, "", "text/plain", "", true});
    ScopedVendorEndpointForTesting scoped(server.endpoint());
    QElapsedTimer clock;
    {
        TChecker checker(server.folder() + QStringLiteral("/update.ini"), input());
        // The test waits until the request reaches the server, then times only the checker's
        // destruction.
        QTRY_VERIFY_WITH_TIMEOUT(!server.requests(true).empty(), 30000);
        clock.start();
    }
    // Far below the 10 s time-outs of the request: the request was cancelled.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // No plain attempt follows the cancelled secure one.
    QVERIFY(server.requests(false).empty());
}

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
