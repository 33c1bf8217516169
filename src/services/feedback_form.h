#pragma once

#include "session/app_identity.h"
#include "session/background_job.h"
#include "session/ui_call_channel.h"

#include <QDialog>
#include <atomic>
#include <optional>

class MarkPanel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QFrame;

// The feedback window: a like/dislike mark, a comment, an optional e-mail
// address, posted to the vendor's web site by "Send". The post runs on a
// thread of its own; the window stays responsive meanwhile (Send disabled,
// busy cursor) and closing it cancels the post. Created anew for every
// opening, shown modally and centred on the screen.
class TFeedbackForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMemoMaxLength = 10000;
    static constexpr int kEmailMaxLength = 100;

    explicit TFeedbackForm(const AppIdentity& identity, QWidget* parent = nullptr);
    ~TFeedbackForm() override;

    QFrame* Panel3 = nullptr;
    MarkPanel* Panel4 = nullptr; // "I like it!"
    MarkPanel* Panel5 = nullptr; // "I dislike it!"
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Send"

    void Image1MouseDown();
    void Image2MouseDown();
    void BitBtn1Click();

    // Escape or the close button: a running post is cancelled first.
    void reject() override;

    bool isPosting() const { return job_.isRunning() && !postDone_; }

protected:
    void showEvent(QShowEvent* event) override;

Q_SIGNALS:
    // The post ended and its outcome was shown.
    void postFinished(bool delivered);

private:
    void FormCreate();
    void limitMemo();
    void finishPost(std::optional<QString> reply);
    void stopWorker();

    AppIdentity identity_;
    std::atomic<bool> cancel_{false}; // raised by a stop of the job
    std::optional<QString> reply_;    // written by the worker, read once it was joined
    bool postDone_ = true;
    bool busyCursor_ = false;
    bool centred_ = false;
    UiCallChannel channel_;
    BackgroundJob job_{channel_}; // last: ended before what its work uses
};
