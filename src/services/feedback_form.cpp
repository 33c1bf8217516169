/*
 * Builds the feedback dialog, checks what was entered and posts it to the vendor through a
 * background job. BitBtn1Click validates the comment and address, disables Send and starts job_,
 * whose work fills reply_ on the worker thread and whose end hands it to finishPost on the
 * window's thread. postDone_ makes sure the outcome is handled only once, whether finishPost or
 * stopWorker gets there first. stopWorker runs before each post, on reject and in the destructor,
 * and joins the worker after raising cancel_ through the job. The two mark panels act as a pair of
 * which at most one is marked.
 */
#include "services/feedback_form.h"

#include "services/mark_panel.h"
#include "ui/message_dialog.h"
#include "vendor/email_check.h"
#include "vendor/feedback_message.h"
#include "vendor/post_form.h"
#include "vendor/vendor_request.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

QImage standardPicture(QStyle::StandardPixmap which, int size)
{
    return QApplication::style()->standardIcon(which).pixmap(size, size).toImage();
}

// Sizes in pixels rather than points, to fit the window's fixed pixel dimensions.
QFont pixelFont(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

TFeedbackForm::TFeedbackForm(const AppIdentity& identity, QWidget* parent)
    : QDialog(parent), identity_(identity)
{
    // Closing only hides the form, so whoever created it deletes it; the destructor then stops any
    // running post.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(525, 326);
    setFont(QFont(QStringLiteral("Tahoma")));

    Panel3 = new QFrame(this);
    Panel3->setFixedHeight(46);
    Panel4 = new MarkPanel(QString(), standardPicture(QStyle::SP_DialogYesButton, 32), Panel3);
    Panel5 = new MarkPanel(QString(), standardPicture(QStyle::SP_DialogNoButton, 32), Panel3);
    Panel5->setFixedWidth(256);
    auto* marks = new QHBoxLayout(Panel3);
    marks->setContentsMargins(0, 0, 0, 0);
    marks->setSpacing(0);
    marks->addWidget(Panel4, 1);
    marks->addWidget(Panel5);

    Label1 = new QLabel(this);
    Label1->setFont(pixelFont(16));
    Label2 = new QLabel(this);
    Label2->setFont(pixelFont(13, true));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setFont(pixelFont(13));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);

    auto* panel1 = new QFrame(this);
    panel1->setFixedHeight(30);
    Label3 = new QLabel(panel1);
    Edit1 = new QLineEdit(panel1);
    Edit1->setMaxLength(kEmailMaxLength);
    auto* emailRow = new QHBoxLayout(panel1);
    emailRow->setContentsMargins(4, 0, 4, 0);
    emailRow->addWidget(Label3);
    emailRow->addWidget(Edit1, 1);

    auto* panel2 = new QFrame(this);
    panel2->setFixedHeight(39);
    BitBtn1 = new QPushButton(panel2);
    BitBtn1->setFixedWidth(172);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    // Kept from becoming the default button, so Enter alone does not press Send.
    BitBtn1->setAutoDefault(false);
    auto* sendRow = new QHBoxLayout(panel2);
    sendRow->setContentsMargins(4, 4, 4, 4);
    sendRow->addStretch(1);
    sendRow->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Panel3);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Memo1, 1);
    layout->addWidget(panel1);
    layout->addWidget(panel2);

    // Tab runs memo, e-mail, Send; setTabChangesFocus lets Tab leave the memo instead of inserting
    // a tab character.
    setTabOrder(Memo1, Edit1);
    setTabOrder(Edit1, BitBtn1);
    Memo1->setFocus();

    connect(Panel4, &MarkPanel::pressed, this, &TFeedbackForm::Image1MouseDown);
    connect(Panel5, &MarkPanel::pressed, this, &TFeedbackForm::Image2MouseDown);
    connect(BitBtn1, &QPushButton::clicked, this, &TFeedbackForm::BitBtn1Click);
    // QPlainTextEdit has no maximum length, so each change is trimmed back to kMemoMaxLength
    // afterwards.
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TFeedbackForm::limitMemo);
    // The stop of the job raises cancel_, and the same flag is handed to postToVendor, so
    // cancelling reaches the request itself.
    job_.setStopFlag(&cancel_);
    FormCreate();
}

TFeedbackForm::~TFeedbackForm()
{
    // Joins a running worker before reply_, cancel_ and the job's channel are destroyed.
    stopWorker();
}

// Centred on the screen of the window that opened it, not on that window.
void TFeedbackForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred only at the first show, so a later show keeps the place the user moved it to.
    if (centred_)
        return;
    centred_ = true;
    QScreen* on = parentWidget() != nullptr ? parentWidget()->screen() : screen();
    if (on != nullptr) {
        QRect frame = frameGeometry();
        frame.moveCenter(on->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TFeedbackForm::FormCreate()
{
    setWindowTitle(identity_.AppProductName + QLatin1Char(' ') + QStringLiteral("feedback"));
    Label1->setText(QStringLiteral("We would really appreciate your feedback."));
    Label2->setText(QStringLiteral("What did you like or dislike?"));
    Label3->setText(QStringLiteral("Include my e-mail:"));
    BitBtn1->setText(QStringLiteral("Send"));
    Panel4->caption()->setText(QStringLiteral("I like it!"));
    Panel5->caption()->setText(QStringLiteral("I dislike it!"));
}

void TFeedbackForm::limitMemo()
{
    // Text past the limit (typed or pasted) is cut where it went in.
    const QString text = Memo1->toPlainText();
    // A 30-character paste into 9 990 characters gives 10 020, excess 20; with the cursor at 5 000
    // after the paste, characters 4 980 to 5 000 are removed, the last 20 pasted.
    const qsizetype excess = text.size() - kMemoMaxLength;
    if (excess <= 0)
        return;
    QTextCursor cursor = Memo1->textCursor();
    const int end = cursor.position();
    // Clamped at 0: with the cursor at 10 and an excess of 20, only 10 go here and the tail cut
    // below removes the rest.
    const int start = std::max(0, end - int(excess));
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // The removal fires textChanged again; that nested call finds no excess and returns.
    cursor.removeSelectedText();
    if (Memo1->toPlainText().size() > kMemoMaxLength) { // cursor was not after the insertion
        QTextCursor tail(Memo1->document());
        tail.setPosition(kMemoMaxLength);
        tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        tail.removeSelectedText();
    }
}

// A press on a marked panel clears it; on an unmarked one it marks it and clears the other, so
// both may be clear but never both marked.
void TFeedbackForm::Image1MouseDown()
{
    if (Panel4->isMarked()) {
        Panel4->setMarked(false);
        return;
    }
    Panel4->setMarked(true);
    if (Panel5->isMarked())
        Panel5->setMarked(false);
}

// Same rule as Image1MouseDown with the panels swapped.
void TFeedbackForm::Image2MouseDown()
{
    if (Panel5->isMarked()) {
        Panel5->setMarked(false);
        return;
    }
    Panel5->setMarked(true);
    if (Panel4->isMarked())
        Panel4->setMarked(false);
}

void TFeedbackForm::BitBtn1Click()
{
    // A second click during a post is ignored; Send is disabled then as well.
    if (isPosting())
        return;
    const FeedbackMark mark = Panel4->isMarked()   ? FeedbackMark::Like
                              : Panel5->isMarked() ? FeedbackMark::Dislike
                                                   : FeedbackMark::None;
    const QString comment = feedbackComment(Memo1->toPlainText());
    // An empty comment does not send: focus goes back to the memo with a beep.
    if (comment.isEmpty()) {
        Memo1->setFocus();
        QApplication::beep();
        return;
    }
    // The address is optional; only a non-empty one is checked.
    const QString email = trimBlanksAndControls(Edit1->text());
    if (!email.isEmpty() && !IsValidEmail(email)) {
        Edit1->setFocus();
        ShowMessageDialog(QStringLiteral("Invalid e-mail address!"), MessageKind::Error, mbOK,
                          QStringLiteral("Failure"));
        return;
    }
    const QStringList fields = feedbackFields(identity_.AppDisplayName, identity_.AppVersion,
                                              feedbackText(mark, comment), email);

    // Joins any previous job, which job_.start needs to succeed (see the assert below).
    stopWorker();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Records the override so exactly one restore matches it, in finishPost or stopWorker.
    busyCursor_ = true;
    BitBtn1->setEnabled(false);
    // Marks the post as live; finishPost and stopWorker each set it back to true.
    postDone_ = false;
    cancel_.store(false);
    // Cleared so no reply from an earlier post can reach finishPost.
    reply_.reset();
    // The end reaches the window's thread; it is dropped when the window is
    // gone or has cancelled the post.
    const bool started = job_.start(
        [this, fields](std::stop_token) {
            reply_ = postToVendor(QStringLiteral("/php/feedback.php"), fields,
                                  kFeedbackPostTimeoutMs, &cancel_);
        },
        [this] { finishPost(std::move(reply_)); });
    Q_ASSERT(started); // stopWorker joined the previous post
}

void TFeedbackForm::finishPost(std::optional<QString> reply)
{
    if (postDone_) // cancelled while the answer was on its way
        return;
    postDone_ = true;
    if (busyCursor_) {
        QGuiApplication::restoreOverrideCursor();
        busyCursor_ = false;
    }
    BitBtn1->setEnabled(true);
    // No reply counts as not delivered, as does a reply that isFeedbackDelivered rejects.
    const bool delivered = reply && isFeedbackDelivered(*reply);
    if (delivered) {
        ShowMessageDialog(QStringLiteral("Your feedback is received.") + QStringLiteral("\r\r") +
                              QStringLiteral("Thank you!"),
                          MessageKind::Information, mbOK, QStringLiteral("Success"));
    } else {
        ShowMessageDialog(
            QStringLiteral("Something went wrong. Your feedback could not be delivered.") +
                QStringLiteral("\r\r") + QStringLiteral("Please try again later."),
            MessageKind::Error, mbOK, QStringLiteral("Failure"));
    }
    // Emitted for both outcomes; only a delivered post closes the form with accept.
    Q_EMIT postFinished(delivered);
    if (delivered)
        accept();
}

void TFeedbackForm::reject()
{
    // Escape or the close button: a running post is cancelled.
    stopWorker();
    QDialog::reject();
}

void TFeedbackForm::stopWorker()
{
    if (!job_.isRunning())
        return;
    job_.requestStop(); // raises cancel_
    // After the join the end callback may still be queued; postDone_ set below makes it return at
    // once.
    job_.join();
    if (busyCursor_) {
        QGuiApplication::restoreOverrideCursor();
        busyCursor_ = false;
    }
    // When finishPost already ran, Send is already enabled and nothing remains.
    if (!postDone_) {
        postDone_ = true;
        BitBtn1->setEnabled(true);
    }
}
