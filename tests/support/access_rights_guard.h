#pragma once

#include <QByteArray>
#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Makes access rights apply to root in this thread and in the threads it
// starts from now on, for the lifetime of the guard: the capabilities that
// pass over file rights (reading and searching any folder, writing any
// file) leave the effective set and come back when the guard goes. Threads
// started before keep theirs. A test that runs as root can so make a folder
// unreadable with chmod(0) and walk it in-process. Not running as root:
// nothing to drop, nothing changes.
class AccessRightsGuard {
public:
    AccessRightsGuard()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) {
            error_ = errno;
            return;
        }
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        if (::syscall(SYS_capset, &header_, lowered) != 0)
            error_ = errno;
        else
            lowered_ = true;
    }
    ~AccessRightsGuard()
    {
        if (lowered_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    AccessRightsGuard(const AccessRightsGuard&) = delete;
    AccessRightsGuard& operator=(const AccessRightsGuard&) = delete;

    bool ok() const { return error_ == 0; }
    QByteArray failure() const
    {
        return QByteArray("dropping the file-rights capabilities: ") + std::strerror(error_);
    }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
    int error_ = 0;
};
