/*
 * Builds and shows the program's modal message boxes. makeMessageDialogRequest turns the arguments
 * into a request and picks the Enter and Escape results from the button set; createMessageBox
 * turns a request into a QMessageBox whose buttons carry their results; ShowMessageDialog joins
 * the two, or hands the request to the test hook when one is set. While a box is up an arrow
 * override cursor sits above any busy cursor, and changeCursorsBelowMessageDialogs changes the
 * cursors beneath it.
 */
#include "ui/message_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QVariant>

namespace {

MessageDialogHook& hook()
{
    static MessageDialogHook h;
    return h;
}

// Message boxes shown now that put the normal pointer on top of the
// override cursors.
int arrowCursorsOnTop = 0;

// The normal pointer over a message box while it is shown, above the busy
// cursor of work that asked for the box; that cursor comes back when the
// box closes.
class ArrowCursorWhileShown {
public:
    // Without a QGuiApplication there is no cursor stack, so the guard does nothing and leaves the
    // counter alone.
    ArrowCursorWhileShown() : pushed_(qGuiApp != nullptr)
    {
        if (!pushed_)
            return;
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        ++arrowCursorsOnTop;
    }
    ~ArrowCursorWhileShown()
    {
        if (!pushed_)
            return;
        // The counter must equal the arrows pushed here, since changeCursorsBelowMessageDialogs
        // takes off and puts back exactly that many.
        --arrowCursorsOnTop;
        QGuiApplication::restoreOverrideCursor();
    }
    ArrowCursorWhileShown(const ArrowCursorWhileShown&) = delete;
    ArrowCursorWhileShown& operator=(const ArrowCursorWhileShown&) = delete;

private:
    const bool pushed_;
};

struct ButtonInfo {
    MessageButton button;
    const char* caption;
    QMessageBox::ButtonRole role;
    int result;
};

// The platform's fixed order of the buttons.
constexpr ButtonInfo kButtons[] = {
    {mbYes, "&Yes", QMessageBox::YesRole, mrYes},
    {mbNo, "&No", QMessageBox::NoRole, mrNo},
    {mbOK, "OK", QMessageBox::AcceptRole, mrOK},
    {mbCancel, "Cancel", QMessageBox::RejectRole, mrCancel},
    {mbAbort, "&Abort", QMessageBox::RejectRole, mrAbort},
    {mbRetry, "&Retry", QMessageBox::AcceptRole, mrRetry},
    {mbIgnore, "&Ignore", QMessageBox::AcceptRole, mrIgnore},
};

QMessageBox::Icon iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString shownText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

MessageDialogRequest makeMessageDialogRequest(const QString& text, MessageKind kind,
                                              MessageButtons buttons, const QString& caption,
                                              const QStringList& buttonCaptions)
{
    MessageDialogRequest r;
    r.text = text;
    r.kind = kind;
    r.buttons = buttons;
    r.caption = caption;
    r.buttonCaptions = buttonCaptions;
    // With mbYes | mbNo, Enter gives Yes and Escape No; with mbOK | mbCancel, OK and Cancel; with
    // mbYes alone, Escape gives mrNone.
    r.defaultResult = (buttons & mbOK) ? mrOK : (buttons & mbYes) ? mrYes : mrNone;
    r.escapeResult = (buttons & mbCancel) ? mrCancel
                     : (buttons & mbNo)   ? mrNo
                     : (buttons & mbOK)   ? mrOK
                                          : mrNone;
    return r;
}

std::unique_ptr<QMessageBox> createMessageBox(const MessageDialogRequest& request, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(iconOf(request.kind));
    box->setWindowTitle(request.caption);
    box->setTextFormat(Qt::PlainText);
    box->setText(shownText(request.text));
    // Captions go to the buttons in the order of kButtons, not of the flags: for mbOK | mbYes the
    // first caption lands on Yes. A button past the supplied captions keeps its fixed one.
    qsizetype captionIndex = 0;
    for (const ButtonInfo& info : kButtons) {
        if (!(request.buttons & info.button))
            continue;
        const QString caption = captionIndex < request.buttonCaptions.size()
                                    ? request.buttonCaptions.at(captionIndex)
                                    : QString::fromLatin1(info.caption);
        ++captionIndex;
        QPushButton* button = box->addButton(caption, info.role);
        button->setProperty("modalResult", info.result);
        if (info.result == request.defaultResult)
            box->setDefaultButton(button);
        if (info.result == request.escapeResult)
            box->setEscapeButton(button);
    }
    return box;
}

int ShowMessageDialog(const QString& text, MessageKind kind, MessageButtons buttons,
                      const QString& caption, const QStringList& buttonCaptions)
{
    const MessageDialogRequest request =
        makeMessageDialogRequest(text, kind, buttons, caption, buttonCaptions);
    // The arrow is pushed before the hook is asked, so a test hook runs under the same cursors as
    // a shown box.
    const ArrowCursorWhileShown arrow;
    if (hook())
        return hook()(request);
    auto box = createMessageBox(request, QApplication::activeWindow());
    box->exec();
    QAbstractButton* clicked = box->clickedButton();
    // The box closed with no button clicked; that counts as Escape, which is mrNone when the set
    // has no Escape result.
    if (!clicked)
        return request.escapeResult;
    return clicked->property("modalResult").toInt();
}

void setMessageDialogHook(MessageDialogHook h)
{
    hook() = std::move(h);
}

void changeCursorsBelowMessageDialogs(const std::function<void()>& change)
{
    // The arrows of the open boxes come off, the change is made on the stack beneath them, and as
    // many arrows go back on: with two boxes open, two are popped and two pushed.
    const int above = arrowCursorsOnTop;
    for (int i = 0; i < above; ++i)
        QGuiApplication::restoreOverrideCursor();
    change();
    for (int i = 0; i < above; ++i)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
}
