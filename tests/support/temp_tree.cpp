/*
 * Builds files, folders and links for tests below a temporary folder, working on byte paths
 * encoded from its Qt path so that names which are not UTF-8 can be used. Any failed file system
 * call aborts the test program through fail(). The free functions inspect paths with lstat and run
 * programs, run as user and group 65534 when the test runs as root, so that file rights apply to
 * the program.
 */
#include "temp_tree.h"

#include "platform/path_codec.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Aborting stops the test at the first step that could not build its tree, and the message names
// the step, the path and errno.
[[noreturn]] void fail(const char* what, const std::string& path)
{
    std::fprintf(stderr, "TempTree: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
    std::abort();
}

} // namespace

TempTree::TempTree() : root_(platform::encodePath(dir_.path())) {}

TempTree::~TempTree()
{
    // Restore rights so that the removal succeeds, and remove here: the
    // QTemporaryDir removal passes over names that are not UTF-8.
    const std::string cmd = "chmod -R u+rwx '" + root_ + "' 2>/dev/null; rm -rf '" + root_ + "'";
    if (std::system(cmd.c_str()) != 0) {
    }
}

QString TempTree::root() const
{
    return platform::decodePath(root_);
}

std::string TempTree::path(std::string_view rel) const
{
    // An empty rel means the root itself; openToEveryone relies on this.
    if (rel.empty())
        return root_;
    return root_ + "/" + std::string(rel);
}

QString TempTree::text(std::string_view rel) const
{
    return platform::decodePath(path(rel));
}

// Makes each prefix that ends before a '/', for example "t" and then "t/d" for "t/d/f", but never
// the last part. A folder that already exists is accepted.
void TempTree::parents(std::string_view rel)
{
    size_t pos = 0;
    while ((pos = rel.find('/', pos)) != std::string_view::npos) {
        const std::string p = path(rel.substr(0, pos));
        if (::mkdir(p.c_str(), 0755) != 0 && errno != EEXIST)
            fail("mkdir", p);
        ++pos;
    }
}

void TempTree::file(std::string_view rel, int64_t size)
{
    parents(rel);
    const std::string p = path(rel);
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("create", p);
    // O_TRUNC has already emptied the file, so ftruncate is needed only to grow it to `size`
    // bytes, which read as zeros.
    if (size > 0 && ::ftruncate(fd, size) != 0)
        fail("truncate", p);
    ::close(fd);
}

void TempTree::folder(std::string_view rel)
{
    parents(rel);
    const std::string p = path(rel);
    if (::mkdir(p.c_str(), 0755) != 0 && errno != EEXIST)
        fail("mkdir", p);
}

void TempTree::symlink(std::string_view rel, std::string_view target)
{
    parents(rel);
    const std::string p = path(rel);
    // The target is written as given and may point nowhere.
    if (::symlink(std::string(target).c_str(), p.c_str()) != 0)
        fail("symlink", p);
}

void TempTree::setTime(std::string_view rel, int64_t seconds)
{
    const std::string p = path(rel);
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = seconds;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    // AT_SYMLINK_NOFOLLOW sets the time of a link itself, and the nanoseconds are always 0.
    if (::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        fail("utimensat", p);
}

void TempTree::chmod(std::string_view rel, unsigned mode)
{
    const std::string p = path(rel);
    if (::chmod(p.c_str(), mode) != 0)
        fail("chmod", p);
}

void TempTree::openToEveryone()
{
    chmod("", 0755);
}

bool pathExists(const std::string& path)
{
    struct stat st;
    // lstat does not follow links, so a link whose target is missing still counts as existing, and
    // its size is the length of its target text.
    return ::lstat(path.c_str(), &st) == 0;
}

int64_t pathSize(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

namespace {

ProcessResult finishedProcess(QProcess& process)
{
    process.waitForFinished(120000);
    ProcessResult r;
    // An abnormal exit, such as a crash, gives -1.
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}

} // namespace

ProcessResult runProgram(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    return finishedProcess(process);
}

ProcessResult runUnprivileged(const QString& program, const QStringList& args)
{
    if (!runningAsRoot())
        return runProgram(program, args);
    // --clear-groups also drops root's supplementary groups, so only the rights of user and group
    // 65534 apply to the child.
    QStringList all = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                       QStringLiteral("--clear-groups"), program};
    all += args;
    QProcess process;
    process.start(QStringLiteral("setpriv"), all);
    return finishedProcess(process);
}
