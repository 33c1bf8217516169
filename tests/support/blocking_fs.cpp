/*
 * Starts blocking_fs.py as a child process that mounts a FUSE view of `source`, then talks to it
 * only through files in the control folder: "blocked" lists held calls, writing "release" lets
 * them go on, "calls" records requests and "log" takes the script's output. The constructor waits
 * until the mount point's device differs from its parent folder's, which marks the mount as up.
 * stop(), run by the destructor and on a failed start, releases held calls, aborts the FUSE
 * connection, detaches the mount and reaps the child.
 */
#include "blocking_fs.h"

#include <QElapsedTimer>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char* const kPython = "/usr/bin/python3";
const char* const kConnections = "/sys/fs/fuse/connections";

// A file that is missing or unreadable gives an empty list, which waitUntilHeld reads as "nothing
// held yet".
std::vector<std::string> linesOf(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

} // namespace

BlockingFs::BlockingFs(const std::string& source, const std::vector<std::string>& holds)
{
    // The machine's side: the device must open (a container may list it
    // and still deny it).
    const int device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    // Kept apart from failure_ so that REQUIRE_BLOCKING_FS skips the test here rather than failing
    // it.
    if (device < 0) {
        unavailable_ = QByteArray("/dev/fuse cannot be used: ") + std::strerror(errno);
        return;
    }
    ::close(device);
    if (::access(kPython, X_OK) != 0) {
        failure_ = QByteArray(kPython) + " is missing";
        return;
    }
    const std::string base = dir_.path().toStdString();
    mountPoint_ = base + "/mnt";
    control_ = base + "/control";
    if (::mkdir(mountPoint_.c_str(), 0755) != 0 || ::mkdir(control_.c_str(), 0755) != 0) {
        failure_ = QByteArray("cannot make the test folders: ") + std::strerror(errno);
        return;
    }
    // argv points into the strings of args, so args must live until posix_spawn returns.
    std::vector<std::string> args{kPython, TINDREL_BLOCKING_FS_SCRIPT, source, mountPoint_,
                                  control_};
    args.insert(args.end(), holds.begin(), holds.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = control_ + "/log";
    // Stderr is joined to the log as well, so a failed start can quote everything the script
    // printed.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = ::posix_spawn(&pid_, kPython, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number and does not set errno, so strerror takes `spawned`.
    if (spawned != 0) {
        pid_ = -1;
        failure_ = QByteArray("cannot start the FUSE file system: ") + std::strerror(spawned);
        return;
    }
    struct stat parent {};
    ::stat(base.c_str(), &parent);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        struct stat mount {};
        if (::stat(mountPoint_.c_str(), &mount) == 0 && mount.st_dev != parent.st_dev) {
            // The minor device number names this mount's folder under the fusectl file system,
            // which stop() uses to abort it.
            connection_ = minor(mount.st_dev);
            mounted_ = true;
            return;
        }
        int status = 0;
        // The child exited before mounting, so waiting longer cannot help; it is reaped here, so
        // stop() sends it no signal.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        QThread::msleep(10);
    }
    std::string why;
    for (const std::string& line : linesOf(log))
        why += line + " ";
    failure_ = QByteArray("the FUSE file system did not mount: ") + why.c_str();
    // After the 10 s timeout the child may still be running; stop() ends it.
    stop();
}

BlockingFs::~BlockingFs()
{
    stop();
}

std::string BlockingFs::waitUntilHeld(int timeoutMs) const
{
    QElapsedTimer waited;
    waited.start();
    // A do-while checks at least once, even with a timeout of 0; only the first held line is
    // returned.
    do {
        const std::vector<std::string> held = linesOf(control_ + "/blocked");
        if (!held.empty())
            return held.front();
        QThread::msleep(2);
    } while (waited.elapsed() < timeoutMs);
    return {};
}

void BlockingFs::release()
{
    // control_ is empty when the constructor returned before making the folders, for example
    // without /dev/fuse.
    if (control_.empty())
        return;
    std::ofstream(control_ + "/release").put('\n');
}

std::vector<std::string> BlockingFs::calls() const
{
    return linesOf(control_ + "/calls");
}

void BlockingFs::stop()
{
    // Held calls are released first, so that callers blocked in them can return before the
    // connection goes.
    release();
    if (mounted_) {
        // A call still held (or one the file system never answers) ends
        // when the connection is aborted.
        ::mount("none", kConnections, "fusectl", 0, nullptr); // EBUSY: already there
        std::string abort = kConnections;
        abort += "/" + std::to_string(connection_);
        abort += "/abort";
        std::ofstream(abort).put('1');
        ::umount2(mountPoint_.c_str(), MNT_DETACH);
        mounted_ = false;
    }
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        QElapsedTimer waited;
        waited.start();
        // After 5 s, SIGKILL is sent on each pass until waitpid reports that the child has ended.
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (waited.elapsed() > 5000)
                ::kill(pid_, SIGKILL);
            QThread::msleep(5);
        }
        pid_ = -1;
    }
}
