/*
 * Tests SettingsStore against settings.ini in the folder given to open, which includes a trailing
 * slash. If the file, or the file a link leads to, does not read as settings, the name is renamed
 * to settings.ini.bad, a link staying a link, and the next write starts a fresh file. A link to a
 * settings file is kept, and writes go to its target. Writing keeps comment lines, key order and
 * later sections, changes a key in place, and appends new keys to the end of their section. Every
 * file the store writes has the kBom prefix and CRLF line ends.
 */
#include "file_bytes_fixture.h"
#include "session/settings_store.h"

#include "temp_tree.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// The prefix that every file written by the store begins with, as the expected contents below
// show.
const QByteArray kBom("\xEF\xBB\xBF");
// Content that is not in the section-and-key form of the settings files; it must be neither read
// as keys nor rewritten.
const QByteArray kPasswd("root:x:0:0:root:/root:/bin/bash\n"
                         "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n");

} // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileOfAnotherKindIsSetAside_data();
    void fileOfAnotherKindIsSetAside();
    void linkToAnIniFileIsWrittenThrough();
    void handEditedLinesSurviveAChange();
};

void TestSettingsStore::fileOfAnotherKindIsSetAside_data()
{
    QTest::addColumn<bool>("link");
    QTest::newRow("link to a file of another kind") << true;
    QTest::newRow("copy of a file of another kind") << false;
}

void TestSettingsStore::fileOfAnotherKindIsSetAside()
{
    // Neither the file nor the one a link leads to is ever rewritten: the
    // name is moved aside (a link as a link) and a fresh file starts.
    QFETCH(bool, link);
    TempTree tree;
    tree.folder("config");
    const QString settings = tree.text("config/settings.ini");
    const QString bad = settings + ".bad";
    writeBytes(tree.text("passwd"), kPasswd);
    // Either settings.ini is a link to passwd, or it is a second copy of the same bytes.
    if (link)
        tree.symlink("config/settings.ini", tree.path("passwd"));
    else
        writeBytes(settings, kPasswd);

    SettingsStore store;
    store.open(tree.text("config/"));
    QVERIFY(!store.isKeptInMemory());
    QVERIFY(!store.has(QStringLiteral("root:x:0:0:root:/root:/bin/bash")));
    // exists() follows links and is false for a dangling one, so isSymLink is also checked to
    // prove the name is really free.
    QVERIFY(!QFileInfo::exists(settings) && !QFileInfo(settings).isSymLink());
    QCOMPARE(QFileInfo(bad).isSymLink(), link);
    if (link)
        QCOMPARE(QFileInfo(bad).symLinkTarget(), tree.text("passwd"));
    // readBytes follows the link, so in both rows the set-aside name still yields the original
    // bytes.
    QCOMPARE(readBytes(bad), kPasswd);

    // Every successful write in these tests returns an empty string.
    QVERIFY(store.write(QStringLiteral("ShowIcons"), QStringLiteral("ON")).isEmpty());
    QVERIFY(!QFileInfo(settings).isSymLink());
    // The fresh file holds only the written key under a new [Settings] section.
    QCOMPARE(readBytes(settings), kBom + "[Settings]\r\nShowIcons=ON\r\n");
    // Neither the link target nor the set-aside name was written to.
    QCOMPARE(readBytes(tree.text("passwd")), kPasswd);
    QCOMPARE(readBytes(bad), kPasswd);
}

void TestSettingsStore::linkToAnIniFileIsWrittenThrough()
{
    // Settings kept in a repository of dotfiles and linked into place.
    TempTree tree;
    tree.folder("config");
    tree.folder("dotfiles");
    const QString target = tree.text("dotfiles/settings.ini");
    writeBytes(target, kBom + "[Settings]\r\nShowIcons=ON\r\n");
    // config/settings.ini is a link into the dotfiles folder.
    tree.symlink("config/settings.ini", tree.path("dotfiles/settings.ini"));

    SettingsStore store;
    store.open(tree.text("config/"));
    QCOMPARE(store.read(QStringLiteral("ShowIcons")), QStringLiteral("ON"));
    QVERIFY(store.write(QStringLiteral("ListType"), QStringLiteral("Files")).isEmpty());

    const QFileInfo settings(tree.text("config/settings.ini"));
    QVERIFY(settings.isSymLink());
    // The link is still there and still points at the same target, so the write went through it
    // instead of replacing it with a plain file.
    QCOMPARE(settings.symLinkTarget(), target);
    // The new key is appended after the existing one in the target, and nothing is set aside.
    QCOMPARE(readBytes(target), kBom + "[Settings]\r\nShowIcons=ON\r\nListType=Files\r\n");
    QVERIFY(!QFileInfo::exists(settings.filePath() + ".bad"));
}

void TestSettingsStore::handEditedLinesSurviveAChange()
{
    TempTree tree;
    const QString path = tree.text("settings.ini");
    // LF line ends, comments starting with ";" and "#", and a second section after [Settings].
    writeBytes(path, "; my settings\n"
                     "[Settings]\n"
                     "# keep the icons on\n"
                     "ShowIcons=ON\n"
                     "ColourScheme=dark\n"
                     "FileMask=*.txt\n"
                     "[Later]\n"
                     "Key=1\n");
    SettingsStore store;
    store.open(tree.root() + "/");
    QCOMPARE(store.read(QStringLiteral("FileMask")), QStringLiteral("*.txt"));
    QVERIFY(store.write(QStringLiteral("FileMask"), QStringLiteral("*.doc")).isEmpty());
    QVERIFY(store.write(QStringLiteral("HideInitialPath"), QStringLiteral("ON")).isEmpty());
    // Every line is rewritten with CRLF, comments stay in place, FileMask changes where it stood,
    // and HideInitialPath goes at the end of [Settings], before [Later].
    QCOMPARE(readBytes(path), kBom + "; my settings\r\n"
                                     "[Settings]\r\n"
                                     "# keep the icons on\r\n"
                                     "ShowIcons=ON\r\n"
                                     "ColourScheme=dark\r\n"
                                     "FileMask=*.doc\r\n"
                                     "HideInitialPath=ON\r\n"
                                     "[Later]\r\n"
                                     "Key=1\r\n");
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
