/*
 * Tests chooseSettingsFolder, which takes a program folder, a configuration base and two names. It
 * returns the program folder when it holds settings.ini. Otherwise it returns base/name/name/,
 * creating those folders, or the standard configuration location when the base is empty.
 * initTestCase must run first: it points HOME at a temporary folder, so the standard location and
 * everything created there stay inside it. Each returned path ends in exactly one slash, and a
 * failure to create the configuration folders does not change the path returned.
 */
#include "session/settings_folder.h"

#include "temp_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestSettingsFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void portableCopyInProgramFolder_data();
    void portableCopyInProgramFolder();
    void configFolderOtherwise_data();
    void configFolderOtherwise();
    void standardConfigFolderWhenNoneIsGiven();
    void configFolderFailuresAreIgnored();

private:
    QString standardConfigFolder() const;

    // Temporary home, kept for the whole run so that the standard configuration folder stays below
    // it until the test object is destroyed.
    QTemporaryDir home_;
};

void TestSettingsFolder::initTestCase()
{
    // The standard configuration folder lives below a throw-away home: no
    // test touches the user's files.
    QVERIFY(home_.isValid());
    // With XDG_CONFIG_HOME unset, the generic configuration location is derived from HOME. The
    // QVERIFY2 below proves it landed under the temporary home and prints the path if it did not.
    qputenv("HOME", QFile::encodeName(home_.path()));
    qunsetenv("XDG_CONFIG_HOME");
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(standardConfigFolder().startsWith(home_.path() + '/'),
             qPrintable(standardConfigFolder()));
}

QString TestSettingsFolder::standardConfigFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

void TestSettingsFolder::portableCopyInProgramFolder_data()
{
    QTest::addColumn<QString>("suffix");
    // The program folder is passed both ways; for example "/tmp/p" and "/tmp/p/" must both come
    // back as "/tmp/p/".
    QTest::newRow("without trailing slash") << QString();
    QTest::newRow("with trailing slash") << QStringLiteral("/");
}

void TestSettingsFolder::portableCopyInProgramFolder()
{
    QFETCH(QString, suffix);
    TempTree program;
    TempTree config;
    // Its presence alone makes the program folder the choice.
    program.file("settings.ini");
    QCOMPARE(chooseSettingsFolder(program.root() + suffix, config.root(), QStringLiteral("Kestrab"),
                                  QStringLiteral("Tindrel")),
             program.root() + '/');
    // When the portable copy is chosen, nothing is created in the configuration base.
    QVERIFY(!QFileInfo::exists(config.text("Kestrab")));
}

void TestSettingsFolder::configFolderOtherwise_data()
{
    QTest::addColumn<bool>("configExists");
    QTest::newRow("configuration folder there") << true;
    QTest::newRow("configuration folder missing") << false;
}

void TestSettingsFolder::configFolderOtherwise()
{
    // A writable program folder without settings.ini is not used, and
    // nothing is written into it.
    QFETCH(bool, configExists);
    TempTree program;
    TempTree base;
    // In the missing case, base/deep/config does not exist yet, so the call must create the whole
    // chain down to Tindrel.
    const QString config = configExists ? base.root() : base.text("deep/config");
    const QString expected = config + QStringLiteral("/Kestrab/Tindrel/");
    // The first time creates the folders, the second finds them.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(chooseSettingsFolder(program.root(), config, QStringLiteral("Kestrab"),
                                      QStringLiteral("Tindrel")),
                 expected);
        QVERIFY(QFileInfo(expected).isDir());
    }
    // Hidden and system entries are counted too, so not even a probe file may be left in the
    // program folder.
    QVERIFY(QDir(program.root())
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

void TestSettingsFolder::standardConfigFolderWhenNoneIsGiven()
{
    TempTree program;
    QCOMPARE(chooseSettingsFolder(program.root(), QString(), QStringLiteral("Kestrab"),
                                  QStringLiteral("Tindrel")),
             standardConfigFolder() + QStringLiteral("/Kestrab/Tindrel/"));
    // Removes what the call created under the temporary home; the check fails if removal fails.
    QVERIFY(QDir(standardConfigFolder()).removeRecursively());
}

void TestSettingsFolder::configFolderFailuresAreIgnored()
{
    TempTree program;
    TempTree config;
    // A plain file named like the first folder blocks creating the folders. The call still returns
    // the path it would have used, and the file is left untouched.
    config.file("Kestrab");
    QCOMPARE(chooseSettingsFolder(program.root(), config.root(), QStringLiteral("Kestrab"),
                                  QStringLiteral("Tindrel")),
             config.root() + QStringLiteral("/Kestrab/Tindrel/"));
    QVERIFY(QFileInfo(config.text("Kestrab")).isFile());
}

QTEST_GUILESS_MAIN(TestSettingsFolder)
#include "tst_settings_folder.moc"
