/*
 * Qt Test cases for the feedback window, TFeedbackForm. They cover its texts and placement, the
 * like and dislike marks, the checks made before posting, the exact request body, handling of
 * failed or refused deliveries, input limits, and closing with Escape. Each case's message boxes
 * are answered with OK and kept in boxes_ by a hook that init sets and cleanup removes. Cases that
 * post point the form at a local TestVendorServer through ScopedVendorEndpointForTesting. That
 * server records requests separately for the secure and plain ports, so a case can see which
 * attempts were made.
 */
#include "services/feedback_form.h"
#include "services/mark_panel.h"
#include "ui/message_dialog.h"
#include "vendor_server_fixture.h"
#include "window_input_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

class TestFeedbackForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void texts();
    void opensCentredOnTheScreen();
    void marks();
    void emptyCommentBeepsAndSendsNothing();
    void invalidEmailIsRefused();
    void sendsTheFeedback_data();
    void sendsTheFeedback();
    void failedDeliveryKeepsTheWindow_data();
    void failedDeliveryKeepsTheWindow();
    void limits();
    void escapeCloses();

private:
    std::vector<MessageDialogRequest> boxes_;
};

void TestFeedbackForm::initTestCase()
{
    // Clears the proxy environment once, before any case posts.
    clearProxyEnvironment();
}

void TestFeedbackForm::init()
{
    boxes_.clear();
    // The hook captures this, so cleanup must remove it before the next case or the end of the
    // test.
    setMessageDialogHook([this](const MessageDialogRequest& r) {
        boxes_.push_back(r);
        return mrOK;
    });
}

void TestFeedbackForm::cleanup()
{
    setMessageDialogHook(nullptr);
}

void TestFeedbackForm::texts()
{
    TFeedbackForm form(testIdentity());
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Tindrel feedback"));
    QCOMPARE(form.Panel4->caption()->text(), QStringLiteral("I like it!"));
    QCOMPARE(form.Panel5->caption()->text(), QStringLiteral("I dislike it!"));
    QCOMPARE(form.Label1->text(), QStringLiteral("We would really appreciate your feedback."));
    QCOMPARE(form.Label2->text(), QStringLiteral("What did you like or dislike?"));
    QCOMPARE(form.Label3->text(), QStringLiteral("Include my e-mail:"));
    QCOMPARE(form.BitBtn1->text(), QStringLiteral("Send"));
    QCOMPARE(form.size(), QSize(525, 326));
    // The comment box has the focus when the window opens.
    QTRY_COMPARE(QApplication::focusWidget(), form.Memo1);
}

void TestFeedbackForm::opensCentredOnTheScreen()
{
    // Centred on the screen, not on the small window in its corner that
    // opened it.
    QWidget owner;
    owner.setGeometry(10, 10, 200, 150);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    TFeedbackForm form(testIdentity(), &owner);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The window centres on the available area of its screen, not on its owner. A one-pixel
    // tolerance allows for rounding when an odd size is halved.
    const QPoint centre = owner.screen()->availableGeometry().center();
    QVERIFY2((form.frameGeometry().center() - centre).manhattanLength() <= 1,
             qPrintable(QStringLiteral("%1,%2")
                            .arg(form.frameGeometry().center().x())
                            .arg(form.frameGeometry().center().y())));
}

void TestFeedbackForm::marks()
{
    TFeedbackForm form(testIdentity());
    form.show();
    const QColor unmarked = form.Panel4->palette().color(QPalette::Window);
    // Clicking a panel's picture marks the panel: it is filled with the highlight colour and drawn
    // sunken.
    QTest::mouseClick(form.Panel4->picture(), Qt::LeftButton);
    QVERIFY(form.Panel4->isMarked());
    QCOMPARE(form.Panel4->palette().color(QPalette::Window),
             form.palette().color(QPalette::Highlight));
    QCOMPARE(form.Panel4->frameShadow(), QFrame::Sunken);
    // Only one panel can be marked, so marking Panel5 restores Panel4's colour and raised frame.
    QTest::mouseClick(form.Panel5, Qt::LeftButton);
    QVERIFY(form.Panel5->isMarked());
    QVERIFY(!form.Panel4->isMarked());
    QCOMPARE(form.Panel4->palette().color(QPalette::Window), unmarked);
    QCOMPARE(form.Panel4->frameShadow(), QFrame::Raised);
    // A right click leaves the mark as it is.
    QTest::mouseClick(form.Panel5, Qt::RightButton);
    QVERIFY(form.Panel5->isMarked());
    // A left click on the marked panel's caption clears its mark, leaving neither panel marked.
    QTest::mouseClick(form.Panel5->caption(), Qt::LeftButton);
    QVERIFY(!form.Panel5->isMarked());
    QVERIFY(!form.Panel4->isMarked());
}

void TestFeedbackForm::emptyCommentBeepsAndSendsNothing()
{
    TestVendorServer server;
    server.setReply(true, {200, "OK", "text/plain", "", false});
    ScopedVendorEndpointForTesting scoped(server.endpoint());
    TFeedbackForm form(testIdentity());
    form.show();
    QTest::mouseClick(form.Panel4, Qt::LeftButton);
    // Spaces, tabs and line breaks alone count as an empty comment.
    form.Memo1->setPlainText(QStringLiteral(" \r\n\t "));
    form.Edit1->setFocus();
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    // Nothing starts and no box appears; the focus goes back to the comment box and neither port
    // receives a request.
    QVERIFY(!form.isPosting());
    QVERIFY(boxes_.empty());
    QTRY_COMPARE(QApplication::focusWidget(), form.Memo1);
    QVERIFY(server.requests(true).empty() && server.requests(false).empty());
    // Then a post whose arrival is known. The window posts one at a time:
    // a post of the empty comment would have ended (its request received)
    // before this one could start, or kept it from starting.
    form.Memo1->setPlainText(QStringLiteral("later"));
    QSignalSpy finished(&form, &TFeedbackForm::postFinished);
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QVERIFY(finished.wait(20000));
    const auto received = server.requests(true);
    QCOMPARE(received.size(), size_t(1));
    // The mark's caption comes first and is joined to the comment by a carriage return, %0D.
    QVERIFY2(QByteArray::fromStdString(received[0].body).contains("feedback=I+like+it%21%0Dlater"),
             received[0].body.c_str());
    QVERIFY(server.requests(false).empty());
}

void TestFeedbackForm::invalidEmailIsRefused()
{
    TestVendorServer server;
    ScopedVendorEndpointForTesting scoped(server.endpoint());
    TFeedbackForm form(testIdentity());
    form.show();
    form.Memo1->setPlainText(QStringLiteral("Nice"));
    // This address is refused before any post: one error box appears, the focus moves to the
    // address field, and the server receives nothing.
    form.Edit1->setText(QStringLiteral("user@localhost"));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QCOMPARE(boxes_.size(), size_t(1));
    QCOMPARE(boxes_[0].text, QStringLiteral("Invalid e-mail address!"));
    QCOMPARE(boxes_[0].caption, QStringLiteral("Failure"));
    QCOMPARE(boxes_[0].kind, MessageKind::Error);
    QVERIFY(!form.isPosting());
    QTRY_COMPARE(QApplication::focusWidget(), form.Edit1);
    QVERIFY(server.requests(true).empty());
}

void TestFeedbackForm::sendsTheFeedback_data()
{
    // Each body lists cmd, appname, version and feedback. The comment "  Great\ntool \n" is
    // trimmed and its line break is sent as CR LF (%0D%0A), with the mark's caption and a CR in
    // front when a panel is marked. The email field is trimmed and percent-encoded: "+" becomes
    // %2B and "@" becomes %40. An all-blank email leaves the field out.
    QTest::addColumn<int>("mark"); // 0 none, 1 like, 2 dislike
    QTest::addColumn<QString>("email");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("liked, with address")
        << 1 << " a.b+c@my-host.mail.org "
        << QByteArray("cmd=feedback&appname=Kestrab+-+Tindrel&version=5.2&feedback=I+like+it%21%"
                      "0DGreat%0D%0Atool&email=a.b%2Bc%40my-host.mail.org");
    QTest::newRow("disliked, blank address is no address")
        << 2 << "   "
        << QByteArray("cmd=feedback&appname=Kestrab+-+Tindrel&version=5.2&feedback=I+dislike+it%"
                      "21%0DGreat%0D%0Atool");
    QTest::newRow("no mark") << 0 << ""
                             << QByteArray("cmd=feedback&appname=Kestrab+-+Tindrel&version=5.2&"
                                           "feedback=Great%0D%0Atool");
}

void TestFeedbackForm::sendsTheFeedback()
{
    QFETCH(int, mark);
    QFETCH(QString, email);
    QFETCH(QByteArray, body);
    TestVendorServer server;
    // A reply of "OK" followed by a line break counts as delivered.
    server.setReply(true, {200, "OK\r\n", "text/plain", "", false});
    ScopedVendorEndpointForTesting scoped(server.endpoint());
    TFeedbackForm form(testIdentity());
    form.show();
    if (mark == 1)
        QTest::mouseClick(form.Panel4, Qt::LeftButton);
    if (mark == 2)
        QTest::mouseClick(form.Panel5, Qt::LeftButton);
    form.Memo1->setPlainText(QStringLiteral("  Great\ntool \n"));
    form.Edit1->setText(email);
    QSignalSpy finished(&form, &TFeedbackForm::postFinished);
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QVERIFY(finished.wait(20000));
    // postFinished carries true on delivery, and the window closes as accepted after the thank-you
    // box.
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(boxes_.size(), size_t(1));
    QCOMPARE(boxes_[0].text, QStringLiteral("Your feedback is received.\r\rThank you!"));
    QCOMPARE(boxes_[0].caption, QStringLiteral("Success"));
    QCOMPARE(boxes_[0].kind, MessageKind::Information);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    const auto received = server.requests(true);
    QCOMPARE(received.size(), size_t(1));
    QCOMPARE(received[0].path, std::string("/php/feedback.php"));
    QCOMPARE(QByteArray::fromStdString(received[0].body), body);
    // The secure attempt succeeded, so the plain port was never tried.
    QVERIFY(server.requests(false).empty());
}

void TestFeedbackForm::failedDeliveryKeepsTheWindow_data()
{
    // "<refused>": neither attempt connects; "<late>": both servers answer
    // "OK" only after one and a half times the time-out.
    QTest::addColumn<QString>("reply");
    // Replies that are not exactly OK on their own line count as failures: lower case, trailing
    // punctuation, or a second line.
    QTest::newRow("ok in lower case") << "ok";
    QTest::newRow("OK with a full stop") << "OK.";
    QTest::newRow("OK and a second line") << "OK\r\nsecond";
    QTest::newRow("both attempts fail") << "<refused>";
    QTest::newRow("OK, but after 1.5 times the time-out") << "<late>";
}

void TestFeedbackForm::failedDeliveryKeepsTheWindow()
{
    QFETCH(QString, reply);
    TestVendorServer server;
    // A port on which nothing accepts, so every connection to it fails.
    RefusingPort refusing;
    VendorEndpoint endpoint = server.endpoint();
    const bool late = reply == QLatin1StringView("<late>");
    if (reply == QLatin1StringView("<refused>")) {
        endpoint.httpsPort = refusing.port();
        endpoint.httpPort = refusing.port();
    } else if (late) {
        // Replies come after 900 ms, one and a half times the 600 ms time-out, on both ports.
        endpoint.timeoutMs = 600;
        for (const bool secure : {true, false}) {
            server.setReply(secure, {200, "OK", "text/plain", "", false});
            server.setReplyDelay(secure, std::chrono::milliseconds(900));
        }
    }
    // Outside the late case, only the secure port is given the reply under test.
    if (!late)
        server.setReply(true, {200, reply.toStdString(), "text/plain", "", false});
    ScopedVendorEndpointForTesting scoped(endpoint);
    TFeedbackForm form(testIdentity());
    form.show();
    QTest::mouseClick(form.Panel5, Qt::LeftButton);
    form.Memo1->setPlainText(QStringLiteral("Slow"));
    form.Edit1->setText(QStringLiteral("me@host.org"));
    QSignalSpy finished(&form, &TFeedbackForm::postFinished);
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(boxes_.size(), size_t(1));
    QCOMPARE(boxes_[0].text, QStringLiteral("Something went wrong. Your feedback could not be "
                                            "delivered.\r\rPlease try again later."));
    QCOMPARE(boxes_[0].caption, QStringLiteral("Failure"));
    QCOMPARE(boxes_[0].kind, MessageKind::Error);
    // After a failure, the window stays open with its mark, comment and address, and Send can be
    // pressed again.
    QVERIFY(form.isVisible());
    QVERIFY(form.Panel5->isMarked());
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("Slow"));
    QCOMPARE(form.Edit1->text(), QStringLiteral("me@host.org"));
    QVERIFY(form.BitBtn1->isEnabled());
    // In the late case, each port got exactly one request: one secure attempt and one plain
    // attempt, with no retries.
    if (late) {
        QCOMPARE(server.requests(true).size(), size_t(1));
        QCOMPARE(server.requests(false).size(), size_t(1));
    }
}

void TestFeedbackForm::limits()
{
    TFeedbackForm form(testIdentity());
    form.show();
    // The address field holds at most 100 characters.
    QCOMPARE(form.Edit1->maxLength(), 100);
    form.Memo1->setFocus();
    // The comment box holds at most 10000 characters. 9998 characters plus "bcdef" keeps only
    // "bc", so the text ends in "abc". Typed keys past the limit are dropped as well.
    form.Memo1->insertPlainText(QString(9998, QLatin1Char('a')));
    form.Memo1->insertPlainText(QStringLiteral("bcdef"));
    QCOMPARE(form.Memo1->toPlainText().size(), 10000);
    QVERIFY(form.Memo1->toPlainText().endsWith(QStringLiteral("abc")));
    QTest::keyClicks(form.Memo1, QStringLiteral("xyz"));
    QCOMPARE(form.Memo1->toPlainText().size(), 10000);
}

void TestFeedbackForm::escapeCloses()
{
    TestVendorServer server;
    // The reply set here never answers, so the post started below stays in flight.
    server.setReply(true, {200, "", "text/plain", "", true});
    ScopedVendorEndpointForTesting scoped(server.endpoint());
    for (int target = 0; target < 3; ++target) {
        TFeedbackForm form(testIdentity());
        form.show();
        // Escape is tried with the focus on the comment box, the address field, and the Send
        // button while a post is under way.
        QWidget* focus = target == 0   ? static_cast<QWidget*>(form.Memo1)
                         : target == 1 ? static_cast<QWidget*>(form.Edit1)
                                       : static_cast<QWidget*>(form.BitBtn1);
        if (target == 2) { // during a post that never answers
            form.Memo1->setPlainText(QStringLiteral("x"));
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
            // Waits until the server has the request, so the post is in flight when Escape is
            // pressed.
            QTRY_VERIFY(!server.requests(true).empty());
            QVERIFY(form.isPosting());
        }
        form.activateWindow();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        // Escape hides the window as rejected and stops any post.
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(!form.isPosting());
        if (target == 1)
            QCOMPARE(form.Edit1->text(), QString());
        // The cancelled post handed its end over before it was joined: the
        // end waits among the posted events, and is dropped when delivered.
        QCoreApplication::sendPostedEvents();
        // The cancelled post leaves no message box behind.
        QVERIFY(boxes_.empty());
    }
    QVERIFY(boxes_.empty());
}

QTEST_MAIN(TestFeedbackForm)
#include "tst_feedback_form.moc"
