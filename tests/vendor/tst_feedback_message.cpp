/*
 * Table-driven checks of two vendor helpers: IsValidEmail on addresses and isFeedbackDelivered on
 * server replies, each _data slot feeding rows to the slot that makes one call per row.
 */
#include "vendor/email_check.h"
#include "vendor/feedback_message.h"

#include <QTest>

class TestFeedbackMessage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void isValidEmail_data();
    void isValidEmail();
    void delivered_data();
    void delivered();
};

void TestFeedbackMessage::isValidEmail_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("dots, plus, hyphen, three labels") << "first.last+tag@my-host.mail.org" << true;
    QTest::newRow("short") << "a@b.c" << true;
    // The part after the at sign needs a dot and may not end in one; blanks, a trailing line
    // break, a second at sign or a non-ASCII letter each make the address invalid.
    QTest::newRow("no dot after the at sign") << "user@localhost" << false;
    QTest::newRow("ends in a dot") << "user@host.org." << false;
    QTest::newRow("nothing before the at sign") << "@host.org" << false;
    QTest::newRow("blank inside") << "us er@host.org" << false;
    QTest::newRow("line break at the end") << "user@host.org\n" << false;
    QTest::newRow("two at signs") << "a@b@c.org" << false;
    QTest::newRow("non-ASCII letter") << QString::fromUtf8("jörg@host.org") << false;
    QTest::newRow("empty") << "" << false;
}

void TestFeedbackMessage::isValidEmail()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(IsValidEmail(address), valid);
}

void TestFeedbackMessage::delivered_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << "OK" << true;
    QTest::newRow("OK and a line break") << "OK\r\n" << true;
    // Whitespace and line breaks around the reply are allowed, but what remains must be exactly
    // the upper-case word on one line, with nothing after it.
    QTest::newRow("blanks around") << "  OK \n" << true;
    QTest::newRow("lower case") << "ok" << false;
    QTest::newRow("full stop") << "OK." << false;
    QTest::newRow("second line") << "OK\r\nmore" << false;
    QTest::newRow("empty") << "" << false;
}

void TestFeedbackMessage::delivered()
{
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    QCOMPARE(isFeedbackDelivered(reply), ok);
}

QTEST_APPLESS_MAIN(TestFeedbackMessage)
#include "tst_feedback_message.moc"
