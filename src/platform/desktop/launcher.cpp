/*
 * Implements the desktop actions on top of two virtual hooks. openPath and showInFileManager build
 * file: URIs and call openUrl or callShowItems, and DesktopLauncher answers these with
 * QDesktopServices and an asynchronous D-Bus ShowItems call. A file-scope pointer holds a launcher
 * installed for testing. launcher() returns that launcher when one is set, else one static
 * DesktopLauncher built on first use.
 */
#include "platform/desktop/launcher.h"

#include "platform/desktop/file_uri.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>

namespace platform {
namespace {

Launcher* installed = nullptr;

} // namespace

Launcher::~Launcher() = default;

bool Launcher::openPath(const QString& path)
{
    return openUrl(fileUrl(path));
}

void Launcher::showInFileManager(const QString& path)
{
    const QStringList uris{QString::fromLatin1(fileUri(path))};
    const QString parent = parentFolder(path);
    // The callback captures this and parent by value. When no file manager answers, the same
    // launcher opens the parent folder, so the launcher must still exist when the answer arrives.
    callShowItems(uris, [this, parent](bool answered) {
        if (!answered)
            openPath(parent);
    });
}

DesktopLauncher::DesktopLauncher() = default;
DesktopLauncher::~DesktopLauncher() = default;

bool DesktopLauncher::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void DesktopLauncher::callShowItems(const QStringList& uris, std::function<void(bool)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Without a session bus, the fallback runs at once, before callShowItems returns.
        done(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The URI list is sent with a second string argument, which is empty here.
    call << uris << QString();
    // The watcher's parent is pendingCalls_, so destroying the launcher destroys the watcher, and
    // an answer that comes after that never reaches done.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), &pendingCalls_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, done = std::move(done)] {
                         // The watcher is still emitting finished here, so it is only scheduled
                         // for deletion. Any error reply counts as no answer, including one saying
                         // no service owns the name.
                         watcher->deleteLater();
                         done(!watcher->isError());
                     });
}

Launcher& launcher()
{
    if (installed)
        return *installed;
    // This launcher is constructed the first time launcher() is called with nothing installed.
    static DesktopLauncher desktop;
    return desktop;
}

void setLauncherForTesting(Launcher* replacement)
{
    installed = replacement;
}

// The previously installed pointer, null included, is saved so that nested guards restore in
// reverse order.
ScopedLauncherForTesting::ScopedLauncherForTesting(Launcher& replacement) : previous_(installed)
{
    installed = &replacement;
}

ScopedLauncherForTesting::~ScopedLauncherForTesting()
{
    installed = previous_;
}

} // namespace platform
