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

namespace platform {

namespace {

// The process's file-creation mask, read without changing it.
mode_t currentUmask()
{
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
    return QString::fromLocal8Bit(strerror_r(errnoValue, buffer, sizeof buffer));
}

SaveFile::~SaveFile()
{
    discard();
}

bool SaveFile::fail(int errnoValue)
{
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
    if (lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Write through the link to the file it names.
        if (char* resolved = realpath(target_.c_str(), nullptr)) {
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
        mode_ = st.st_mode & 07777;
    } else {
        mode_ = 0666 & ~currentUmask();
    }
    const size_t slash = target_.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // Keep the temporary name within NAME_MAX however long the chosen one is.
    temp_ = folder + "." + base.substr(0, NAME_MAX - 16) + ".XXXXXX";
    fd_ = mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        temp_.clear();
        return fail(errno);
    }
    tempRemoval_.set(temp_);
    open_ = true;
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
        const bool closed = fd_ < 0 || ::close(fd_) == 0;
        const int closeError = errno;
        fd_ = -1;
        open_ = false;
        return closed || fail(closeError);
    }
    if (fd_ < 0) {
        fd_ = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            return fail(errno);
    }
    if (fchmod(fd_, mode_) != 0 || fsync(fd_) != 0) {
        const int e = errno;
        discard();
        return fail(e);
    }
    const int closeResult = ::close(fd_);
    fd_ = -1;
    if (closeResult != 0 || rename(temp_.c_str(), target_.c_str()) != 0) {
        const int e = errno;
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
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        tempRemoval_.clear();
        temp_.clear();
    }
    open_ = false;
    direct_ = false;
}

} // namespace platform
