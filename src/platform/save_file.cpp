/*
 * Writes a file under a temporary sibling made by mkostemp and, in commit(), fchmods, fsyncs and
 * renames it over the target. Devices and pipes are opened and written directly, marked by
 * direct_. When the folder refuses the temporary file or the rename, the target is opened
 * untruncated in targetFd_ and copyIntoTarget() copies the staged data over it. Every failure path
 * ends in discard(), which closes both descriptors and unlinks any temporary file.
 */
#include "platform/save_file.h"

#include "platform/path_codec.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// The process's file-creation mask, read without changing it.
mode_t currentUmask()
{
    // Read from /proc because umask() can only be read by setting it. The value is 022 when the
    // file or its Umask line is missing, and it is computed once per process.
    static const mode_t mask = [] {
        mode_t value = 022;
        if (FILE* f = std::fopen("/proc/self/status", "re")) {
            char line[256];
            while (std::fgets(line, sizeof line, f)) {
                unsigned m = 0;
                if (std::sscanf(line, "Umask: %o", &m) == 1) {
                    value = mode_t(m);
                    break;
                }
            }
            std::fclose(f);
        }
        return value;
    }();
    return mask;
}

} // namespace

QString systemErrorText(int errnoValue)
{
    char buffer[256];
    // The returned pointer is used rather than buffer, since this strerror_r form may return a
    // static text.
    return QString::fromLocal8Bit(strerror_r(errnoValue, buffer, sizeof buffer));
}

SaveFile::~SaveFile()
{
    discard();
}

bool SaveFile::fail(int errnoValue)
{
    // Always returns false, so a failure can be written as return fail(e).
    error_ = systemErrorText(errnoValue);
    return false;
}

bool SaveFile::open(const QString& path)
{
    discard();
    target_ = encodePath(path);
    if (target_.empty())
        return fail(ENOENT);
    struct stat st;
    bool targetExists = false;
    if (lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Write through the link to the file it names.
        if (char* resolved = realpath(target_.c_str(), nullptr)) {
            // If realpath fails, the link's own path stays, and the stat below still follows it.
            target_ = resolved;
            std::free(resolved);
        }
    }
    if (stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return fail(EISDIR);
        if (!S_ISREG(st.st_mode)) {
            fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (fd_ < 0)
                return fail(errno);
            direct_ = true;
            open_ = true;
            return true;
        }
        // The user must be allowed to replace this file.
        if (access(target_.c_str(), W_OK) != 0)
            return fail(errno);
        // The replaced file's permission bits, setuid and sticky included, are given to the new
        // file in commit().
        mode_ = st.st_mode & 07777;
        targetExists = true;
    } else {
        // A new file gets the rights that open() with 0666 would give: a umask of 022 yields 0644.
        mode_ = 0666 & ~currentUmask();
    }
    const size_t slash = target_.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // Keep the temporary name within NAME_MAX however long the chosen one is.
    temp_ = folder + "." + base.substr(0, NAME_MAX - 16) + ".XXXXXX";
    // mkostemp fills in the X's and creates the file with mode 0600, hence the fchmod in commit().
    fd_ = mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int folderError = errno;
        temp_.clear();
        // The folder is closed to the user, maybe not the file.
        if ((folderError == EACCES || folderError == EPERM) && targetExists &&
            openTargetForWriting())
            return stageInTemporaryFolder(base);
        return fail(folderError);
    }
    tempRemoval_.set(temp_);
    open_ = true;
    return true;
}

bool SaveFile::openTargetForWriting()
{
    // Opened without truncating: nothing changes before commit().
    targetFd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    return targetFd_ >= 0;
}

// Stages the data in TMPDIR, or in /tmp when it is unset or empty; commit() later copies it over
// targetFd_.
bool SaveFile::stageInTemporaryFolder(const std::string& base)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    if (folder.back() != '/')
        folder += '/';
    temp_ = folder + "." + base.substr(0, NAME_MAX - 16) + ".XXXXXX";
    fd_ = mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int e = errno;
        temp_.clear();
        discard();
        return fail(e);
    }
    tempRemoval_.set(temp_);
    open_ = true;
    return true;
}

bool SaveFile::copyIntoTarget()
{
    // Records whether the target may have changed, so the error text warns of an incomplete file
    // only then.
    bool touched = false;
    auto failed = [&](int e) {
        discard();
        fail(e);
        if (touched)
            error_ += QStringLiteral(". The file may be incomplete.");
        return false;
    };
    // After write(), fd_ is at the end of the file; the copy must read from the start.
    if (lseek(fd_, 0, SEEK_SET) != 0)
        return failed(errno);
    std::vector<char> buffer(256 * 1024);
    off_t written = 0;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed(errno);
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            touched = true;
            // pwrite at the running offset overwrites the target from its start without using a
            // file position.
            const ssize_t w = ::pwrite(targetFd_, buffer.data() + done, size_t(n - done), written);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return failed(errno);
            }
            done += w;
            written += w;
        }
    }
    // Truncating changes the target even when the new contents are empty, so it counts as touching
    // it.
    touched = true;
    if (ftruncate(targetFd_, written) != 0 || fsync(targetFd_) != 0)
        return failed(errno);
    const int closeResult = ::close(targetFd_);
    targetFd_ = -1;
    if (closeResult != 0)
        return failed(errno);
    discard();
    return true;
}

bool SaveFile::write(const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

QString SaveFile::writerPath() const
{
    return decodePath(direct_ ? target_ : temp_);
}

void SaveFile::closeForOtherWriter()
{
    // commit() reopens the temporary file by name once fd_ is closed here.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool SaveFile::commit()
{
    if (!open_)
        return fail(EBADF);
    if (direct_) {
        // A device already closed by closeForOtherWriter counts as closed; errno is saved before
        // any other call.
        const bool closed = fd_ < 0 || ::close(fd_) == 0;
        const int closeError = errno;
        fd_ = -1;
        open_ = false;
        return closed || fail(closeError);
    }
    if (fd_ < 0) {
        // Reopened read-only, since it is now only fsynced, chmodded or copied from.
        fd_ = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            const int e = errno;
            discard();
            return fail(e);
        }
    }
    if (targetFd_ >= 0)
        return copyIntoTarget();
    if (fchmod(fd_, mode_) != 0 || fsync(fd_) != 0) {
        const int e = errno;
        discard();
        return fail(e);
    }
    const int closeResult = ::close(fd_);
    fd_ = -1;
    // rename replaces the target in one step, so a reader sees either the old file or the new one.
    if (closeResult != 0 || rename(temp_.c_str(), target_.c_str()) != 0) {
        const int e = errno;
        // A folder with the sticky bit lets the user make files but not
        // replace another user's file, which may still be writable.
        struct stat st;
        // The fallback needs a successful close, a regular target that the user can open for
        // writing, and a reopened temporary file.
        if (closeResult == 0 && (e == EACCES || e == EPERM) && stat(target_.c_str(), &st) == 0 &&
            S_ISREG(st.st_mode) && openTargetForWriting() &&
            (fd_ = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC)) >= 0)
            return copyIntoTarget();
        discard();
        return fail(e);
    }
    tempRemoval_.clear();
    temp_.clear();
    open_ = false;
    return true;
}

void SaveFile::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (targetFd_ >= 0) {
        ::close(targetFd_);
        targetFd_ = -1;
    }
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        tempRemoval_.clear();
        temp_.clear();
    }
    open_ = false;
    direct_ = false;
}

} // namespace platform
