/*
 * Checks the functions that turn stored setting text into check box states, list kinds, search
 * strategies and folder timeouts, and back into text. It also checks how the filter text is
 * rewritten when the case-sensitive box is clicked, and the identity and version data the program
 * reports. Data-driven rows pair stored text with the expected value, and the round-trip tests
 * feed the writer's text back to the reader. Parsing is strict: only the exact spelling counts,
 * and anything else gives the default.
 */
#include "session/app_identity.h"
#include "session/app_settings.h"

#include <QTest>

class TestAppSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedCheckBoxValues_data();
    void storedCheckBoxValues();
    void checkBoxStateSurvivesStoring();
    void storedListType_data();
    void storedListType();
    void storedSearchStrategy();
    void storedFolderTimeout_data();
    void storedFolderTimeout();
    void caseSensitiveFilterRewrite_data();
    void caseSensitiveFilterRewrite();
    void caseSensitiveRoundTrip();
    void identityValues();
};

void TestAppSettings::storedCheckBoxValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("defaultOn");
    QTest::addColumn<bool>("defaultOff");
    // Only exact upper-case ON or OFF count. Any other text, even with a blank or in another case,
    // gives each default.
    QTest::newRow("absent") << QString() << true << false;
    QTest::newRow("ON") << QStringLiteral("ON") << true << true;
    QTest::newRow("OFF") << QStringLiteral("OFF") << false << false;
    QTest::newRow("off in lower case") << QStringLiteral("off") << true << false;
    QTest::newRow("On in mixed case") << QStringLiteral("On") << true << false;
    QTest::newRow("ON with a blank") << QStringLiteral("ON ") << true << false;
    QTest::newRow("OFF with a blank") << QStringLiteral(" OFF") << true << false;
    QTest::newRow("other") << QStringLiteral("1") << true << false;
}

void TestAppSettings::storedCheckBoxValues()
{
    QFETCH(QString, stored);
    QFETCH(bool, defaultOn);
    QFETCH(bool, defaultOff);
    QCOMPARE(storedCheckedDefaultOn(stored), defaultOn);
    QCOMPARE(storedCheckedDefaultOff(stored), defaultOff);
    // Each option follows whichever default its checkedByDefault flag picks.
    for (const CheckBoxOption& option : CheckBoxOptions)
        QCOMPARE(storedChecked(option, stored), option.checkedByDefault ? defaultOn : defaultOff);
}

void TestAppSettings::checkBoxStateSurvivesStoring()
{
    for (const CheckBoxOption& option : CheckBoxOptions) {
        // The text from onOff reads back as the same state for every option, whatever its default.
        for (const bool checked : {false, true})
            QCOMPARE(storedChecked(option, onOff(checked)), checked);
    }
}

void TestAppSettings::storedListType_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<ListKind>("kind");
    QTest::newRow("Files") << QStringLiteral("Files") << ListKind::Files;
    QTest::newRow("Folders") << QStringLiteral("Folders") << ListKind::Folders;
    QTest::newRow("Both") << QStringLiteral("Both") << ListKind::Both;
    // Unknown, empty or differently spelled text falls back to Both.
    QTest::newRow("absent") << QString() << ListKind::Both;
    QTest::newRow("lower case") << QStringLiteral("files") << ListKind::Both;
    QTest::newRow("singular") << QStringLiteral("Folder") << ListKind::Both;
}

void TestAppSettings::storedListType()
{
    QFETCH(QString, stored);
    QFETCH(ListKind, kind);
    QCOMPARE(storedListKind(stored), kind);
    QCOMPARE(storedListKind(listTypeText(kind)), kind);
}

void TestAppSettings::storedFolderTimeout_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("seconds");
    // Missing or unusable text gives 30 seconds, while 0 is kept as a value of its own.
    QTest::newRow("absent") << QString() << 30;
    QTest::newRow("a number") << QStringLiteral("5") << 5;
    QTest::newRow("no limit") << QStringLiteral("0") << 0;
    // 86400 is the largest value accepted. Anything above it, including a number too large for
    // int, gives 30 rather than a wrapped value.
    QTest::newRow("the largest") << QStringLiteral("86400") << 86400;
    QTest::newRow("beyond the largest") << QStringLiteral("86401") << 30;
    QTest::newRow("far beyond") << QStringLiteral("99999999999") << 30;
    QTest::newRow("negative") << QStringLiteral("-5") << 30;
    // Blanks, units, a sign and digits outside 0-9 are all refused.
    QTest::newRow("with a blank") << QStringLiteral(" 5") << 30;
    QTest::newRow("with a unit") << QStringLiteral("5s") << 30;
    QTest::newRow("other digits") << QStringLiteral("\u0665") << 30;
}

void TestAppSettings::storedFolderTimeout()
{
    QFETCH(QString, stored);
    QFETCH(int, seconds);
    // Qualified because inside the member function the slot's name hides the free function.
    QCOMPARE(::storedFolderTimeout(stored), seconds);
}

void TestAppSettings::storedSearchStrategy()
{
    // Only the exact, case-sensitive name selects showing results as found; any other text means
    // grouping.
    QVERIFY(storedShowAsFound(QStringLiteral("ShowResultsAsFound")));
    QVERIFY(!storedShowAsFound(QStringLiteral("showresultsasfound")));
    QVERIFY(!storedShowAsFound(QStringLiteral("GroupByFolderLevel")));
    QVERIFY(!storedShowAsFound(QString()));
    QCOMPARE(searchStrategyText(true), QStringLiteral("ShowResultsAsFound"));
    QCOMPARE(searchStrategyText(false), QStringLiteral("GroupByFolderLevel"));
}

void TestAppSettings::caseSensitiveFilterRewrite_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("nowChecked");
    QTest::addColumn<QString>("expected");
    // Unchecking wraps the whole text in asterisks, even when it already has wildcards: *.txt
    // becomes **.txt*.
    QTest::newRow("off: text gets asterisks") << "abc" << false << "*abc*";
    QTest::newRow("off: empty becomes one asterisk") << "" << false << "*";
    QTest::newRow("off: wildcards already there") << "*.txt" << false << "**.txt*";
    QTest::newRow("off: a blank") << " " << false << "* *";
    QTest::newRow("on: asterisks removed") << "*abc*" << true << "abc";
    // Checking removes every * and ? wherever they are, so a?b*c;*.t?t gives abc;.tt, and all
    // other characters stay.
    QTest::newRow("on: every wildcard removed") << "a?b*c;*.t?t" << true << "abc;.tt";
    QTest::newRow("on: only wildcards") << "*?*" << true << "";
    QTest::newRow("on: other characters stay") << "[a-c] \"x y\"" << true << "[a-c] \"x y\"";
}

void TestAppSettings::caseSensitiveFilterRewrite()
{
    QFETCH(QString, text);
    QFETCH(bool, nowChecked);
    QFETCH(QString, expected);
    QCOMPARE(filterTextAfterCaseSensitiveClick(text, nowChecked), expected);
}

void TestAppSettings::caseSensitiveRoundTrip()
{
    // Wrapping and then stripping gives back text that held no wildcards.
    const QString off = filterTextAfterCaseSensitiveClick(QStringLiteral("abc"), false);
    QCOMPARE(filterTextAfterCaseSensitiveClick(off, true), QStringLiteral("abc"));
}

void TestAppSettings::identityValues()
{
    // readAppIdentity and the version data must agree on company, product and version; the file
    // version has four parts.
    const AppIdentity identity = readAppIdentity();
    QCOMPARE(identity.AppCompanyName, QStringLiteral("Kestrab"));
    QCOMPARE(identity.AppProductName, QStringLiteral("Tindrel"));
    QCOMPARE(identity.AppDisplayName, QStringLiteral("Kestrab - Tindrel"));
    QCOMPARE(identity.AppVersion, QStringLiteral("5.2"));

    const TEXEVersionData data = GetEXEVersionData();
    QCOMPARE(data.CompanyName, QStringLiteral("Kestrab"));
    QCOMPARE(data.ProductName, QStringLiteral("Tindrel"));
    QCOMPARE(data.FileVersion, QStringLiteral("5.2.0.0"));
    QVERIFY(data.Comments.isEmpty());
}

// The functions under test need no widgets, so no GUI application is built.
QTEST_GUILESS_MAIN(TestAppSettings)

#include "tst_app_settings.moc"
