/*
 * Checks the order in which folders are searched for the license file, and that searching only an
 * empty and an absent folder finds nothing.
 */
#include "vendor/license_file.h"

#include <QTest>

class TestLicenseFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void installedFolderIsSearchedAfterTheProgramFolder();
};

void TestLicenseFile::installedFolderIsSearchedAfterTheProgramFolder()
{
    const QStringList folders = licenseSearchFolders(QStringLiteral("/opt/tindrel/bin"));
    QVERIFY2(folders.size() >= 2, qPrintable(folders.join(u',')));
    QCOMPARE(folders.at(0), QStringLiteral("/opt/tindrel/bin"));
    // Beside the installed program, whatever prefix it went to.
    QCOMPARE(folders.at(1), QStringLiteral("/opt/tindrel/share/doc/tindrel"));
    // The last entry must end in the share/doc suffix too, whatever other folders come between.
    QVERIFY2(folders.last().endsWith(QStringLiteral("/share/doc/tindrel")),
             qPrintable(folders.last()));
    // An empty entry and a missing folder yield an empty path rather than an error.
    QVERIFY(findLicenseFile({QString(), QStringLiteral("/nonexistent-folder")}).isEmpty());
}

QTEST_APPLESS_MAIN(TestLicenseFile)
#include "tst_license_file.moc"
