// Options of the main window in settings.ini: written at the moment they
// change, restored by the next start, odd stored values, the file's form.

#include "app/app_form.h"
#include "app_fixture.h"
#include "session/settings_store.h"
#include "temp_tree.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cstdio>

// In a fresh fixture the settings file holds only what a slot writes or changes, as the three
// lines in fileForm show.
class TestAppFormSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachOptionIsStoredAndRestored_data();
    void eachOptionIsStoredAndRestored();
    void filterIsStoredKeystrokeByKeystroke();
    void fileForm();
    void oddStoredValues();
    void caseSensitiveRewritesFilter();
    void badFileIsKept_data();
    void badFileIsKept();
    void fileWithoutReadRightIsLeftAlone();
    void settingsLocation();
    void lineBreakInValueAddsNoLine();
};

using FormStep = std::function<void(TAppForm&)>;
using FormCheck = std::function<bool(TAppForm&)>;
// QTest columns need types known to the meta-type system; these two std::function aliases let each
// row carry its own step and check.
Q_DECLARE_METATYPE(FormStep)
Q_DECLARE_METATYPE(FormCheck)

void TestAppFormSettings::eachOptionIsStoredAndRestored_data()
{
    // change runs on a first form. key and value are what settings.ini must hold right after it,
    // and restored is evaluated on a second form built from that file.
    QTest::addColumn<FormStep>("change");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<FormCheck>("restored");

    QTest::newRow("Show Results as Found")
        << FormStep([](TAppForm& f) { f.action("ShowResultsasFound1")->trigger(); })
        << "SearchStrategy"
        << "ShowResultsAsFound" << FormCheck([](TAppForm& f) {
               return f.ShowAsFound && f.action("ShowResultsasFound1")->isChecked();
           });
    // A fresh form already groups by folder level, yet triggering the action still writes the
    // value.
    QTest::newRow("Group by Folder Level")
        << FormStep([](TAppForm& f) { f.action("GroupbyFolderLevel1")->trigger(); })
        << "SearchStrategy"
        << "GroupByFolderLevel" << FormCheck([](TAppForm& f) { return !f.ShowAsFound; });
    QTest::newRow("Files") << FormStep([](TAppForm& f) { f.RadioButton2->click(); }) << "ListType"
                           << "Files"
                           << FormCheck([](TAppForm& f) { return f.RadioButton2->isChecked(); });
    QTest::newRow("Folders") << FormStep([](TAppForm& f) { f.RadioButton3->click(); }) << "ListType"
                             << "Folders"
                             << FormCheck([](TAppForm& f) { return f.RadioButton3->isChecked(); });
    // Files comes first, so that Both is reached by a change and written as such.
    QTest::newRow("Both after Files")
        << FormStep([](TAppForm& f) {
               f.RadioButton2->click();
               f.RadioButton1->click();
           })
        << "ListType"
        << "Both" << FormCheck([](TAppForm& f) { return f.RadioButton1->isChecked(); });
    // Subfolders and file sizes start checked, while icons and the two Hide options start
    // unchecked, so one click turns each to the stored value shown.
    QTest::newRow("Include Subfolders off")
        << FormStep([](TAppForm& f) { f.CheckBox3->click(); }) << "IncludeSubfolders"
        << "OFF" << FormCheck([](TAppForm& f) { return !f.CheckBox3->isChecked(); });
    QTest::newRow("Calculate Filesize off")
        << FormStep([](TAppForm& f) { f.CheckBox1->click(); }) << "CalculateFilesize"
        << "OFF" << FormCheck([](TAppForm& f) { return !f.CheckBox1->isChecked(); });
    QTest::newRow("Show Icons on")
        << FormStep([](TAppForm& f) { f.CheckBox4->click(); }) << "ShowIcons"
        << "ON" << FormCheck([](TAppForm& f) { return f.CheckBox4->isChecked(); });
    QTest::newRow("Hide Initial Path on")
        << FormStep([](TAppForm& f) { f.CheckBox2->click(); }) << "HideInitialPath"
        << "ON" << FormCheck([](TAppForm& f) { return f.CheckBox2->isChecked(); });
    QTest::newRow("Hide File Extension on")
        << FormStep([](TAppForm& f) { f.CheckBox6->click(); }) << "HideFileExtension"
        << "ON" << FormCheck([](TAppForm& f) { return f.CheckBox6->isChecked(); });
    // Turning Case-Sensitive on strips the wildcard from the default filter "*", so the restored
    // form must show an empty filter.
    QTest::newRow("Case-Sensitive on")
        << FormStep([](TAppForm& f) { f.CheckBoxFile->click(); }) << "FilterCaseSensitive"
        << "ON" << FormCheck([](TAppForm& f) {
               return f.CheckBoxFile->isChecked() && f.EditFile->text().isEmpty();
           });
    // The semicolon and the space are stored as typed, with no quoting.
    QTest::newRow("Filter") << FormStep([](TAppForm& f) { f.EditFile->setText("*.txt;a b"); })
                            << "FileMask"
                            << "*.txt;a b" << FormCheck([](TAppForm& f) {
                                   return f.EditFile->text() == QLatin1String("*.txt;a b");
                               });
    // The trailing slash from the dialog is dropped for storage. Restored from the file,
    // SelectedFolder has no slash either and the label has no tool tip.
    QTest::newRow("Folder from the dialog")
        << FormStep([](TAppForm& f) { f.AddMyFolder("/srv/data/"); }) << "LastFolder"
        << "/srv/data" << FormCheck([](TAppForm& f) {
               return f.LabelDirectory->text() == QLatin1String("/srv/data") &&
                      f.SelectedFolder == QLatin1String("/srv/data") &&
                      f.LabelDirectory->toolTip().isEmpty();
           });
    // Here the slash stays, since "/" without it would be empty.
    QTest::newRow("Root folder keeps its slash")
        << FormStep([](TAppForm& f) { f.AddMyFolder("/"); }) << "LastFolder"
        << "/"
        << FormCheck([](TAppForm& f) { return f.LabelDirectory->text() == QLatin1String("/"); });
}

// The inner block destroys the first form before the second one reads the file.
void TestAppFormSettings::eachOptionIsStoredAndRestored()
{
    QFETCH(FormStep, change);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(FormCheck, restored);
    AppFixture fx;
    {
        auto form = fx.newForm();
        change(*form);
        // Written the moment it changed, not at the end.
        QCOMPARE(fx.storedValue(key), value);
    }
    const QByteArray before = fx.settingsBytes();
    auto next = fx.newForm();
    QVERIFY(restored(*next));
    // Applying the stored values stores them again without a net change.
    QCOMPARE(fx.settingsBytes(), before);
    QVERIFY(fx.messages.isEmpty());
}

// Each keystroke is written at once. Clearing stores an empty value, since only Start turns an
// empty filter into "*".
void TestAppFormSettings::filterIsStoredKeystrokeByKeystroke()
{
    AppFixture fx;
    auto form = fx.newForm();
    form->EditFile->clear();
    QCOMPARE(fx.storedValue("FileMask"), QString(""));
    QTest::keyClick(form->EditFile, 'a');
    QCOMPARE(fx.storedValue("FileMask"), QStringLiteral("a"));
    QTest::keyClick(form->EditFile, 'b');
    QCOMPARE(fx.storedValue("FileMask"), QStringLiteral("ab"));
}

// Only the two changed keys appear, in the order they changed, after the UTF-8 byte order mark and
// the [Settings] line.
void TestAppFormSettings::fileForm()
{
    AppFixture fx;
    auto form = fx.newForm();
    form->CheckBox4->click();
    form->RadioButton2->click();
    const QByteArray bytes = fx.settingsBytes();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF[Settings]\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    // Every LF must belong to a CR LF pair.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(fx.settingsLines(), QStringList({"[Settings]", "ShowIcons=ON", "ListType=Files"}));
}

// Values match exactly, so "off", "On", "files", "showresultsasfound" and an empty value all leave
// their defaults. HideInitialPath=ON under the lowercase section header is still applied.
void TestAppFormSettings::oddStoredValues()
{
    AppFixture fx;
    fx.writeSettings({"[settings]", "includesubfolders=off", "ShowIcons=On", "CalculateFilesize=",
                      "HideInitialPath=ON", "ListType=files", "SearchStrategy=showresultsasfound",
                      "FileMask=*.t?t; a*", "FilterCaseSensitive=ON"});
    auto form = fx.newForm();
    QVERIFY(form->CheckBox3->isChecked());  // only "OFF" unchecks
    QVERIFY(!form->CheckBox4->isChecked()); // only "ON" checks
    QVERIFY(form->CheckBox1->isChecked());
    QVERIFY(form->CheckBox2->isChecked());
    QVERIFY(form->RadioButton1->isChecked());
    QVERIFY(!form->ShowAsFound);
    // Case-Sensitive applied as a click: the wildcards go, and that is stored.
    QVERIFY(form->CheckBoxFile->isChecked());
    // For example, "*.t?t; a*" without each * and ? becomes ".tt; a", and the space after the
    // semicolon stays.
    QCOMPARE(form->EditFile->text(), QStringLiteral(".tt; a"));
    QCOMPARE(fx.storedValue("FileMask"), QStringLiteral(".tt; a"));
    QCOMPARE(fx.storedValue("FilterCaseSensitive"), QStringLiteral("ON"));
}

// Turning Case-Sensitive off wraps the filter in * on both sides, and turning it on removes the
// wildcards again. An empty filter that is turned off becomes a single "*".
void TestAppFormSettings::caseSensitiveRewritesFilter()
{
    AppFixture fx;
    auto form = fx.newForm();
    form->EditFile->setText("abc");
    form->CheckBoxFile->click(); // on: nothing to remove
    QCOMPARE(form->EditFile->text(), QStringLiteral("abc"));
    form->CheckBoxFile->click(); // off
    QCOMPARE(form->EditFile->text(), QStringLiteral("*abc*"));
    QCOMPARE(fx.storedValue("FileMask"), QStringLiteral("*abc*"));
    QCOMPARE(fx.storedValue("FilterCaseSensitive"), QStringLiteral("OFF"));
    form->CheckBoxFile->click(); // on again
    QCOMPARE(form->EditFile->text(), QStringLiteral("abc"));
    form->EditFile->clear();
    form->CheckBoxFile->click(); // off with an empty filter
    QCOMPARE(form->EditFile->text(), QStringLiteral("*"));
}

// Three contents the reader rejects: bytes that are not UTF-8, a multi-byte sequence cut off at
// the end of the file, and a file with another line format and no section.
void TestAppFormSettings::badFileIsKept_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not UTF-8") << QByteArray("[Settings]\r\nShowIcons=ON\r\nFileMask=\xff\xfe\r\n");
    QTest::newRow("cut sequence") << QByteArray("\xEF\xBB\xBF[Settings]\r\nLastFolder=/srv/\xC3");
    QTest::newRow("file of another kind") << QByteArray("root:x:0:0:root:/root:/bin/bash\n");
}

void TestAppFormSettings::badFileIsKept()
{
    // A file the program cannot take is kept as settings.ini.bad (an older
    // one is replaced); the program starts with defaults and a fresh file.
    QFETCH(QByteArray, content);
    AppFixture fx;
    fx.writeSettings({});
    const QString bad = fx.settingsPath() + ".bad";
    {
        QFile older(bad);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
        QFile f(fx.settingsPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    auto form = fx.newForm();
    QVERIFY(!form->CheckBox4->isChecked());
    QCOMPARE(form->EditFile->text(), QStringLiteral("*"));
    QCOMPARE(form->LabelDirectory->text(), QStringLiteral("[None]"));
    // The rejected file is moved aside, not rewritten. settings.ini is absent until the first
    // change, and .bad holds the exact bytes.
    QVERIFY(!fx.settingsExist());
    QFile kept(bad);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);
    // The first change writes a fresh file that holds only that key.
    form->CheckBox2->click();
    QCOMPARE(fx.settingsLines(), QStringList({"[Settings]", "HideInitialPath=ON"}));
    QVERIFY(fx.messages.isEmpty());
}

void TestAppFormSettings::fileWithoutReadRightIsLeftAlone()
{
    // settings.ini that its user may not read, in a folder the user may
    // write: the program runs with defaults and writes nothing over it.
    // Run as an ordinary user, since access rights do not bind root.
    TempTree tree;
    // Everyone can reach the tree and write into config, so the unprivileged child can create
    // files there. Mode 0200 then leaves settings.ini writable by its owner only and readable by
    // nobody.
    tree.openToEveryone();
    tree.folder("config");
    tree.chmod("config", 0777);
    const QByteArray content = "\xEF\xBB\xBF[Settings]\r\nShowIcons=ON\r\n";
    {
        QFile f(tree.text("config/settings.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    tree.chmod("config/settings.ini", 0200);

    // The child is this same program in its --change-setting mode. Exit codes 0 to 2 come from
    // main, and any other code, negative ones included, means the child could not be run that way.
    const ProcessResult run =
        runUnprivileged(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--change-setting"), tree.text("config")});
    if (run.exitCode < 0 || run.exitCode > 2)
        QSKIP("The test program cannot run as an unprivileged user here");
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // The owner gives itself read access again to compare the bytes: they must be unchanged and
    // not moved to .bad.
    tree.chmod("config/settings.ini", 0600);
    QFile f(tree.text("config/settings.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);
    QVERIFY(!QFile::exists(tree.text("config/settings.ini.bad")));
}

// With a writable program folder that has no settings.ini, settings go under the config folder.
// The program folder must then have no entry at all, hidden ones included.
void TestAppFormSettings::settingsLocation()
{
    AppFixture fx;
    const QString config = fx.configFolder() + "/Kestrab/Tindrel/";
    // A writable program folder without settings.ini is not used, and gets
    // nothing written into it.
    {
        auto form = fx.newForm();
        QCOMPARE(form->settings.folder(), config);
        form->CheckBox6->click();
    }
    QVERIFY(QDir(fx.programFolder())
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    QVERIFY(fx.settingsBytes().contains("HideFileExtension=ON\r\n"));
    // A new form reads the value back from the config folder.
    QVERIFY(fx.newForm()->CheckBox6->isChecked());

    // A portable copy: a settings.ini put next to the program is used.
    const QString portable = QDir(fx.programFolder()).filePath("settings.ini");
    {
        QFile f(portable);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Settings]\r\nShowIcons=ON\r\n");
    }
    auto form = fx.newForm();
    QCOMPARE(form->settings.folder(), fx.programFolder() + '/');
    QVERIFY(form->CheckBox4->isChecked());
    QVERIFY(!form->CheckBox6->isChecked());
    form->CheckBox2->click();
    QFile f(portable);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("HideInitialPath=ON\r\n"));
    QVERIFY(!fx.settingsBytes().contains("HideInitialPath"));
}

// A value that holds CR or LF is not written, so it cannot add a line such as ShowIcons=ON. The
// file keeps LastFolder=/srv/one and has no FileMask line.
void TestAppFormSettings::lineBreakInValueAddsNoLine()
{
    AppFixture fx;
    auto form = fx.newForm();
    form->AddMyFolder("/srv/one");
    form->AddMyFolder("/srv/two\nShowIcons=ON");
    form->EditFile->setText("a\r\nb");
    // The file keeps the last values it could hold as lines of their own.
    QCOMPARE(fx.settingsLines(), QStringList({"[Settings]", "LastFolder=/srv/one"}));
    auto next = fx.newForm();
    // Icons are off on the next form, so no added line was read.
    QVERIFY(!next->CheckBox4->isChecked());
}

// With exactly these two arguments the binary runs as a child instead of running the slots. A
// QCoreApplication is enough there, since no widget is made.
int main(int argc, char** argv)
{
    // Child mode: opens settings.ini of the folder and changes one value.
    // 0: the values stay in memory and no failure was reported.
    if (argc == 3 && qstrcmp(argv[1], "--change-setting") == 0) {
        QCoreApplication app(argc, argv);
        SettingsStore store;
        store.open(QString::fromLocal8Bit(argv[2]) + QLatin1Char('/'));
        // A non-empty string from write() is an error and gives exit code 1.
        const QString error = store.write(QStringLiteral("HideInitialPath"), QStringLiteral("ON"));
        if (!error.isEmpty()) {
            fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        // Any other outcome gives 2, which the parent treats as a failure rather than a reason to
        // skip.
        return store.isKeptInMemory() && store.read(QStringLiteral("HideInitialPath")) == "ON" ? 0
                                                                                               : 2;
    }
    // The normal run needs a QApplication for the forms' widgets and runs every slot of
    // TestAppFormSettings.
    QApplication app(argc, argv);
    TestAppFormSettings test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_app_form_settings.moc"
