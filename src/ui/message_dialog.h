#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

// The icon of a message box.
enum class MessageKind { Warning, Error, Information, Confirmation };

// Buttons of a message box; any combination, always shown in this order.
enum MessageButton : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
};
using MessageButtons = unsigned;

// Results of the pressed button.
inline constexpr int mrNone = 0;
inline constexpr int mrOK = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

// One message box as asked for, with the results of its default button
// (Enter) and of its Escape button.
struct MessageDialogRequest {
    QString text;
    MessageKind kind = MessageKind::Information;
    MessageButtons buttons = mbOK;
    QString caption;
    QStringList buttonCaptions; // given to the buttons in their order, as many as supplied
    int defaultResult = mrOK;   // OK if present, else Yes
    int escapeResult = mrOK;    // Cancel if present, else No, else OK
};

MessageDialogRequest makeMessageDialogRequest(const QString& text, MessageKind kind,
                                              MessageButtons buttons, const QString& caption,
                                              const QStringList& buttonCaptions);

// The one modal message box of the program. Shows the box (or hands it to
// the test hook) and returns the result of the pressed button; closing the
// box counts as Escape. The normal pointer shows while the box is up, even
// over work that shows the busy cursor.
int ShowMessageDialog(const QString& text, MessageKind kind, MessageButtons buttons,
                      const QString& caption, const QStringList& buttonCaptions = {});

// Sets or restores an override cursor (the busy cursor of work that starts
// or ends) beneath the normal pointer of the message boxes shown now, which
// stays on top until they close.
void changeCursorsBelowMessageDialogs(const std::function<void()>& change);

// While set, ShowMessageDialog shows nothing and returns what the hook
// answers. Tests set it so that no modal box ever waits for a person.
using MessageDialogHook = std::function<int(const MessageDialogRequest&)>;
void setMessageDialogHook(MessageDialogHook hook);

// The box ShowMessageDialog shows, built but not shown; each button carries
// its result in the property "modalResult". A carriage return of the text
// breaks the line.
std::unique_ptr<QMessageBox> createMessageBox(const MessageDialogRequest& request,
                                              QWidget* parent = nullptr);
