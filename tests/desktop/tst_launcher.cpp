/*
 * Tests the desktop launcher in four areas: fileUri, fileUrl and parentFolder on awkward paths;
 * openPath and showInFileManager through RecordingLauncher, which records calls instead of
 * reaching the desktop; and the swap of the process-wide launcher() by ScopedLauncherForTesting
 * and setLauncherForTesting. The last test sends a real D-Bus call to a FakeFileManager registered
 * on a private dbus-daemon. initTestCase must set DBUS_SESSION_BUS_ADDRESS before anything asks
 * for the session bus. busRunning_ then tells that test whether to run or skip.
 */
#include "platform/desktop/file_uri.h"
#include "platform/desktop/launcher.h"
#include "platform/path_codec.h"
#include "temp_tree.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstdlib>

using namespace platform;

namespace {

// A name with blanks, "%", "#" and a byte that is not UTF-8.
QString oddPath()
{
    return decodePath("/tmp/odd dir/odd name %41 #1 \xff.txt");
}

// Records what the commands hand to the desktop; the file manager answers
// as told.
class RecordingLauncher : public Launcher {
public:
    // Returning true reports success both to openPath and to the fallback path of
    // showInFileManager.
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }

    QList<QUrl> opened;
    QList<QStringList> shown;
    bool fileManagerAnswers = true;

protected:
    // Calls done synchronously with fileManagerAnswers; false makes showInFileManager fall back to
    // opening the item's parent folder, as the rows show.
    void callShowItems(const QStringList& uris, std::function<void(bool)> done) override
    {
        shown << uris;
        done(fileManagerAnswers);
    }
};

// The desktop launcher with its D-Bus call, opening nothing.
class BusOnlyLauncher : public DesktopLauncher {
public:
    // Only opening is caught; showInFileManager keeps the D-Bus call of DesktopLauncher, so a
    // missing file manager shows up here as an opened parent folder.
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

// Stands in for the session's file manager on a private bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> calls;
    QStringList startupIds;

public Q_SLOTS:
    // The slot name and its two arguments (URI list, startup id) form the D-Bus method that
    // ExportAllSlots exports under the interface named in Q_CLASSINFO.
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        calls << uris;
        startupIds << startupId;
    }
};

// initTestCase fills %1 with the socket path. The policy lets the test own any name, which
// registerService needs for org.freedesktop.FileManager1.
const char* const kBusConfig =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig>\n"
    "  <type>session</type>\n"
    "  <listen>unix:path=%1</listen>\n"
    "  <auth>EXTERNAL</auth>\n"
    "  <policy context=\"default\">\n"
    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
    "    <allow eavesdrop=\"true\"/>\n"
    "    <allow own=\"*\"/>\n"
    "  </policy>\n"
    "</busconfig>\n";

} // namespace

class TestLauncher : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void fileUris_data();
    void fileUris();
    void openPathHandsOverTheItemsUrl();
    void showInFileManager_data();
    void showInFileManager();
    void launcherCanBeReplaced();
    void desktopLauncherAsksTheFileManagerOverDBus();

private:
    // Holds the config file and the socket of the daemon started in bus_.
    TempTree busFolder_;
    QProcess bus_;
    // Stays false when dbus-daemon is missing or the connection fails, and the D-Bus test then
    // skips.
    bool busRunning_ = false;
};

void TestLauncher::initTestCase()
{
    // A private session bus without service activation: no real file
    // manager can be started by the test.
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    // Without a daemon the other tests still run; only the D-Bus test skips.
    if (daemon.isEmpty())
        return;
    QFile config(busFolder_.text("bus.conf"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QString::fromLatin1(kBusConfig).arg(busFolder_.text("socket")).toUtf8());
    config.close();
    // --nofork keeps the daemon a child process that cleanupTestCase can stop, and --print-address
    // writes the address it listens on as a line to stdout.
    bus_.start(daemon, {QStringLiteral("--config-file=") + config.fileName(),
                        QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    QVERIFY(bus_.waitForStarted());
    // The address line arrives some time after start, so this polls for it.
    QTRY_VERIFY(bus_.canReadLine());
    const QByteArray address = bus_.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);
    // sessionBus() is first used here, after setenv, so it connects to the private bus.
    busRunning_ = QDBusConnection::sessionBus().isConnected();
}

void TestLauncher::cleanupTestCase()
{
    // The process only started when dbus-daemon was found.
    if (bus_.state() != QProcess::NotRunning) {
        bus_.terminate();
        bus_.waitForFinished();
    }
}

void TestLauncher::fileUris_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("uri");
    QTest::addColumn<QString>("parent");

    QTest::newRow("file") << QStringLiteral("/home/u/a.txt") << QByteArray("file:///home/u/a.txt")
                          << QStringLiteral("/home/u");
    // The blank, "%", "#" and the 0xff byte each become an escape, while the parent is a plain
    // path that keeps its blank.
    QTest::newRow("odd name") << oddPath()
                              << QByteArray(
                                     "file:///tmp/odd%20dir/odd%20name%20%2541%20%231%20%FF.txt")
                              << QStringLiteral("/tmp/odd dir");
    // The folder record's trailing "/" is dropped from the URI and ignored when taking the parent:
    // "/home/u/sub/" has parent "/home/u".
    QTest::newRow("folder record") << QStringLiteral("/home/u/sub/")
                                   << QByteArray("file:///home/u/sub") << QStringLiteral("/home/u");
    // An item in the root and the root itself both have "/" as their parent.
    QTest::newRow("item in the root")
        << QStringLiteral("/etc") << QByteArray("file:///etc") << QStringLiteral("/");
    QTest::newRow("root") << QStringLiteral("/") << QByteArray("file:///") << QStringLiteral("/");
}

void TestLauncher::fileUris()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, uri);
    QFETCH(QString, parent);
    QCOMPARE(fileUri(path), uri);
    QCOMPARE(fileUrl(path).toEncoded(), uri);
    QCOMPARE(parentFolder(path), parent);
}

void TestLauncher::openPathHandsOverTheItemsUrl()
{
    RecordingLauncher recorder;
    QVERIFY(recorder.openPath(oddPath()));
    QCOMPARE(recorder.opened.size(), 1);
    // The URL must encode to exactly the bytes of fileUri, so the 0xff byte is not lost inside the
    // QUrl.
    QCOMPARE(recorder.opened[0].toEncoded(), fileUri(oddPath()));
    QVERIFY(recorder.opened[0].isLocalFile());
}

void TestLauncher::showInFileManager_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QByteArray>("opened");

    // An empty expected URL means nothing may be opened.
    QTest::newRow("file manager answers") << oddPath() << true << QByteArray();
    // When the file manager does not answer, the item's parent folder opens instead.
    QTest::newRow("no file manager") << oddPath() << false << QByteArray("file:///tmp/odd%20dir");
    QTest::newRow("no file manager, folder record")
        << QStringLiteral("/data/sub/") << false << QByteArray("file:///data");
    QTest::newRow("no file manager, item in the root")
        << QStringLiteral("/data") << false << QByteArray("file:///");
}

void TestLauncher::showInFileManager()
{
    QFETCH(QString, path);
    QFETCH(bool, answers);
    QFETCH(QByteArray, opened);

    RecordingLauncher recorder;
    recorder.fileManagerAnswers = answers;
    recorder.showInFileManager(path);

    // The file manager is asked first in every row, with a one-element list holding the item's
    // URI, whether or not it answers.
    QCOMPARE(recorder.shown, (QList<QStringList>{{QString::fromLatin1(fileUri(path))}}));
    if (opened.isEmpty()) {
        QVERIFY(recorder.opened.isEmpty());
    } else {
        QCOMPARE(recorder.opened.size(), 1);
        QCOMPARE(recorder.opened[0].toEncoded(), opened);
    }
}

void TestLauncher::launcherCanBeReplaced()
{
    // With nothing set, launcher() returns a DesktopLauncher.
    QVERIFY(dynamic_cast<DesktopLauncher*>(&launcher()));
    RecordingLauncher outer;
    RecordingLauncher inner;
    {
        ScopedLauncherForTesting useOuter(outer);
        QCOMPARE(&launcher(), &outer);
        {
            // Guards nest: each one restores the launcher that was in place when it was made.
            ScopedLauncherForTesting useInner(inner);
            QCOMPARE(&launcher(), &inner);
        }
        QCOMPARE(&launcher(), &outer);
    }
    QVERIFY(dynamic_cast<DesktopLauncher*>(&launcher()));
    // setLauncherForTesting replaces the launcher without a scope, and nullptr brings back the
    // default.
    setLauncherForTesting(&outer);
    QCOMPARE(&launcher(), &outer);
    setLauncherForTesting(nullptr);
    QVERIFY(dynamic_cast<DesktopLauncher*>(&launcher()));
}

void TestLauncher::desktopLauncherAsksTheFileManagerOverDBus()
{
    // busRunning_ is false when initTestCase found no dbus-daemon or could not connect.
    if (!busRunning_)
        QSKIP("dbus-daemon is not installed");
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeFileManager fileManager;
    // The object must sit at this path and own the service name before the launcher calls.
    QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                               QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    BusOnlyLauncher desktop;
    desktop.showInFileManager(oddPath());
    // The call is asynchronous, so the count is polled until the message arrives.
    QTRY_COMPARE(fileManager.calls.size(), 1);
    QCOMPARE(fileManager.calls[0], QStringList{QString::fromLatin1(fileUri(oddPath()))});
    // DesktopLauncher passes an empty startup id.
    QCOMPARE(fileManager.startupIds, QStringList{QString()});

    // Without a file manager the parent folder opens. Answers arrive in
    // order, so an open caused by the first call would come first.
    QVERIFY(bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1")));
    desktop.showInFileManager(QStringLiteral("/data/sub/item.txt"));
    // With the name gone the call fails, and the launcher opens the parent folder of
    // /data/sub/item.txt.
    QTRY_COMPARE(desktop.opened.size(), 1);
    QCOMPARE(desktop.opened[0].toEncoded(), QByteArray("file:///data/sub"));
    // The second call never reached the fake, whose object stays registered until the next line.
    QCOMPARE(fileManager.calls.size(), 1);
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
}

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
