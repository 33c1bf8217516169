#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// Desktop actions on items and addresses: open with the default
// application, show in the file manager. The program uses the current
// launcher (launcher()); tests install a recorder in its place.
namespace platform {

class Launcher {
public:
    virtual ~Launcher();

    // Hands the address to the desktop's default application (a file: URL
    // of a folder opens the file manager). False when it could not be handed
    // over; success does not prove that an application started.
    virtual bool openUrl(const QUrl& url) = 0;

    // Opens a file with its default application, a folder in the file
    // manager: openUrl with the item's file: URL.
    bool openPath(const QString& path);

    // Shows the item highlighted in its folder in the file manager
    // (org.freedesktop.FileManager1.ShowItems); when no file manager
    // answers, opens the parent folder instead. The answer may come later
    // from the event loop; the launcher must outlive it.
    void showInFileManager(const QString& path);

protected:
    // Asks the session's file manager to show the items; calls done(true)
    // when it answered, done(false) when none did. May call done before it
    // returns or later from the event loop.
    virtual void callShowItems(const QStringList& uris, std::function<void(bool)> done) = 0;
};

// The real desktop: QDesktopServices (xdg-open) and the session D-Bus.
class DesktopLauncher : public Launcher {
public:
    DesktopLauncher();
    ~DesktopLauncher() override;

    bool openUrl(const QUrl& url) override;

protected:
    // Asynchronous call on the session bus; a pending answer is dropped when
    // the launcher is destroyed.
    void callShowItems(const QStringList& uris, std::function<void(bool)> done) override;

private:
    QObject pendingCalls_;
};

// The launcher in use: the one installed for testing, else the desktop's.
Launcher& launcher();

// Installs a launcher in place of the desktop's (nullptr: the desktop's
// again). The caller keeps ownership. User-interface thread only.
void setLauncherForTesting(Launcher* replacement);

// Installs a launcher for the lifetime of the guard, then restores the one
// that was in use before.
class ScopedLauncherForTesting {
public:
    explicit ScopedLauncherForTesting(Launcher& replacement);
    ~ScopedLauncherForTesting();
    ScopedLauncherForTesting(const ScopedLauncherForTesting&) = delete;
    ScopedLauncherForTesting& operator=(const ScopedLauncherForTesting&) = delete;

private:
    Launcher* previous_;
};

} // namespace platform
