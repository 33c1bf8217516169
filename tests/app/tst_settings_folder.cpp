/*
 * Tests how the settings folder is chosen: IsFolderWritable probes a folder and must leave no file
 * behind, and an existing chk.tmp makes it report "not writable" without that file being changed.
 * ChooseSettingsFolder returns the program folder with one trailing slash when it is writable;
 * otherwise it returns the configuration folder joined with the two given names, creating the
 * folders where it can. initTestCase must run first: it points HOME at a temporary folder and
 * turns on the QStandardPaths test mode, so that every configuration path falls below that folder.
 * main also serves as a helper process: given --probe-writable and a folder, it exits with 0 or 1
 * from IsFolderWritable.
 */
#include "app/settings_folder.h"

#include "temp_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns a visible marker when the file cannot be opened, so a comparison fails clearly instead
// of matching empty content.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

} // namespace

class TestSettingsFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void writableFolder();
    void leftOverProbeFileCountsAsNotWritable();
    void missingFolderIsNotWritable();
    void readOnlyFolderForAnOrdinaryUser();
    void programFolderWhenWritable_data();
    void programFolderWhenWritable();
    void configFolderWhenProgramFolderIsNotWritable();
    void configFolderFailuresAreIgnored();

private:
    QString configFolder() const;

    // The temporary home exists for as long as the test object does, which covers every test
    // function.
    QTemporaryDir home_;
};

void TestSettingsFolder::initTestCase()
{
    // The configuration folder lives below a throw-away home: no test
    // touches the user's files.
    QVERIFY(home_.isValid());
    qputenv("HOME", QFile::encodeName(home_.path()));
    // With XDG_CONFIG_HOME unset, the configuration location is derived from HOME; the check below
    // confirms it lies under the temporary home.
    qunsetenv("XDG_CONFIG_HOME");
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(configFolder().startsWith(home_.path() + '/'), qPrintable(configFolder()));
}

QString TestSettingsFolder::configFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

void TestSettingsFolder::writableFolder()
{
    TempTree tree;
    QVERIFY(IsFolderWritable(tree.root()));
    // Both forms of the path are accepted, and the folder is empty afterwards, so the probe
    // removes its own file.
    QVERIFY(IsFolderWritable(tree.root() + '/'));
    QVERIFY(QDir(tree.root())
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

void TestSettingsFolder::leftOverProbeFileCountsAsNotWritable()
{
    TempTree tree;
    QFile leftOver(tree.text("chk.tmp"));
    QVERIFY(leftOver.open(QIODevice::WriteOnly));
    leftOver.write("kept");
    leftOver.close();

    QVERIFY(!IsFolderWritable(tree.root()));
    // The left-over file keeps its content, so the probe never overwrites or deletes it.
    QCOMPARE(readBytes(tree.text("chk.tmp")), QByteArray("kept"));
}

void TestSettingsFolder::missingFolderIsNotWritable()
{
    TempTree tree;
    QVERIFY(!IsFolderWritable(tree.text("missing")));
    // An empty path counts as not writable.
    QVERIFY(!IsFolderWritable(QString()));
}

void TestSettingsFolder::readOnlyFolderForAnOrdinaryUser()
{
    TempTree tree;
    // The tree is opened to everyone so that the unprivileged helper can reach both folders; 0555
    // denies writing and 0777 allows it.
    tree.openToEveryone();
    tree.folder("locked");
    tree.folder("open");
    tree.chmod("locked", 0555);
    tree.chmod("open", 0777);

    const QString self = QCoreApplication::applicationFilePath();
    const ProcessResult open =
        runUnprivileged(self, {QStringLiteral("--probe-writable"), tree.text("open")});
    // The test is skipped only when it runs as root and the unprivileged helper could not even
    // probe the open folder.
    if (open.exitCode != 0 && runningAsRoot())
        QSKIP("The test program cannot run as an unprivileged user here");
    QCOMPARE(open.exitCode, 0);
    QVERIFY(!QFileInfo::exists(tree.text("open/chk.tmp")));

    const ProcessResult locked =
        runUnprivileged(self, {QStringLiteral("--probe-writable"), tree.text("locked")});
    QCOMPARE(locked.exitCode, 1);
    // Write access is given back so that the locked folder can be removed with the tree.
    tree.chmod("locked", 0755);
}

void TestSettingsFolder::programFolderWhenWritable_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("without trailing slash") << QString();
    QTest::newRow("with trailing slash") << QStringLiteral("/");
}

void TestSettingsFolder::programFolderWhenWritable()
{
    QFETCH(QString, suffix);
    TempTree tree;
    QCOMPARE(ChooseSettingsFolder(tree.root() + suffix, QStringLiteral("Kestrab"),
                                  QStringLiteral("Tindrel")),
             tree.root() + '/');
    // When the program folder is used, nothing is created in the configuration folder.
    QVERIFY(!QFileInfo::exists(configFolder() + QStringLiteral("/Kestrab")));
}

void TestSettingsFolder::configFolderWhenProgramFolderIsNotWritable()
{
    TempTree tree;
    // The chk.tmp file makes the program folder count as not writable.
    tree.file("chk.tmp");
    const QString expected = configFolder() + QStringLiteral("/Kestrab/Tindrel/");

    // The first time creates the folders (the configuration folder included),
    // the second finds them.
    QVERIFY(!QFileInfo::exists(configFolder()));
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(
            ChooseSettingsFolder(tree.root(), QStringLiteral("Kestrab"), QStringLiteral("Tindrel")),
            expected);
        QVERIFY(QFileInfo(expected).isDir());
    }
    QVERIFY(QDir(configFolder()).removeRecursively());
}

void TestSettingsFolder::configFolderFailuresAreIgnored()
{
    TempTree tree;
    tree.file("chk.tmp");
    QVERIFY(QDir().mkpath(configFolder()));
    // A plain file named like the first folder blocks the creation of that folder; the expected
    // path is still returned, and the file is left in place.
    QFile blocker(configFolder() + QStringLiteral("/Kestrab"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QCOMPARE(
        ChooseSettingsFolder(tree.root(), QStringLiteral("Kestrab"), QStringLiteral("Tindrel")),
        configFolder() + QStringLiteral("/Kestrab/Tindrel/"));
    QVERIFY(QFileInfo(configFolder() + QStringLiteral("/Kestrab")).isFile());
    QVERIFY(QDir(configFolder()).removeRecursively());
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // When started with the flag and a folder, the program acts as a probe helper and exits with 0
    // if the folder is writable, 1 if not; otherwise it runs the tests.
    if (argc == 3 && qstrcmp(argv[1], "--probe-writable") == 0)
        return IsFolderWritable(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    TestSettingsFolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings_folder.moc"
