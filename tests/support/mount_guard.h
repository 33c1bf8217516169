#pragma once

#include <QByteArray>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>

// A mount made by a test (as root), undone when the guard goes, whatever the
// test's outcome: detached, so that a file still open below it cannot keep
// it in place.
class MountGuard {
public:
    // A small tmpfs at `target`, or (with `source`) a bind mount of the
    // folder `source` there.
    explicit MountGuard(const std::string& target, const std::string& source = {}) : target_(target)
    {
        const int rc = source.empty()
                           ? ::mount("tmpfs", target.c_str(), "tmpfs", 0, "size=1m")
                           : ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr);
        mounted_ = rc == 0;
        if (!mounted_)
            error_ = errno;
    }
    ~MountGuard()
    {
        if (mounted_)
            ::umount2(target_.c_str(), MNT_DETACH);
    }
    MountGuard(const MountGuard&) = delete;
    MountGuard& operator=(const MountGuard&) = delete;

    bool mounted() const { return mounted_; }
    // Why the mount failed, for the test's message.
    QByteArray failure() const
    {
        return QByteArray("mount at ") + target_.c_str() + ": " + std::strerror(error_);
    }

private:
    std::string target_;
    bool mounted_ = false;
    int error_ = 0;
};
