/*
 * Descriptor-based access to the file system. UniqueFd owns one descriptor, and PathAnchor turns a
 * path of any length into a folder descriptor plus a last name. examineAt and its variants
 * describe one entry with statx or fstatat, and DirReader lists a folder with raw getdents64 into
 * a buffer that is reused. A typical sequence is PathAnchor, then DirReader::openAt with its dirFd
 * and leaf, then next for each name, then an examine call with that name and its listed type.
 */
#include "platform/file_system.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {
namespace {

// Matches the kernel's getdents64 record layout. Records vary in length, and d_reclen is the step
// to the next one.
struct LinuxDirent64 {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

// Each reader allocates this once and keeps it across reopenings.
constexpr size_t kDirBufferSize = 32 * 1024;

// What an entry is examined for: a statx of these costs what a stat costs.
constexpr unsigned kStatxFields =
    STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_INO | STATX_NLINK | STATX_BLOCKS;

// The size of the entry `st` as the mode asks for it.
int64_t sizeOf(const struct statx& st, ExamineMode mode)
{
    // With diskUsage, and only when statx reported blocks, the allocated size in 512-byte units is
    // used: 8 blocks give 4096 even for a 10-byte file.
    if (mode.diskUsage && (st.stx_mask & STATX_BLOCKS))
        return int64_t(st.stx_blocks) * 512;
    return int64_t(st.stx_size);
}

void fillFromStat(EntryInfo& info, const struct stat& st)
{
    info.hasTime = true;
    info.mtime = st.st_mtim.tv_sec;
    info.mtimeNanos = uint32_t(st.st_mtim.tv_nsec);
    info.device = st.st_dev;
    info.inode = st.st_ino;
}

void fillFromStatx(EntryInfo& info, const struct statx& st)
{
    info.hasTime = true;
    info.mtime = st.stx_mtime.tv_sec;
    info.mtimeNanos = st.stx_mtime.tv_nsec;
    info.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    info.inode = st.stx_ino;
    // mountRoot is set only for a folder, and only when the file system reports that attribute at
    // all.
    info.mountRoot = S_ISDIR(st.stx_mode) && (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
                     (st.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

} // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    // A self-move changes nothing; otherwise the current descriptor is closed and other's is taken
    // over.
    if (this != &other)
        reset(other.release());
    return *this;
}

UniqueFd::~UniqueFd()
{
    reset();
}

int UniqueFd::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::reset(int fd)
{
    // A negative fd_ means nothing is owned, so nothing is closed.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

EntryInfo examineAt(int dirFd, const char* name, ExamineMode mode)
{
    EntryInfo info;
    struct statx st;
    // AT_SYMLINK_NOFOLLOW describes a link itself, and AT_NO_AUTOMOUNT keeps an automount point
    // from being mounted just by examining it.
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kStatxFields, &st) != 0) {
        info.error = errno;
        return info;
    }
    info.size = sizeOf(st, mode);
    // The size always stays the link's own, except -1 for a folder link that is not followed.
    if (S_ISLNK(st.stx_mode)) {
        info.isLink = true;
        info.kind = EntryKind::File;
        struct statx target;
        // This statx follows the link. When it fails, as for a dangling link, the entry stays a
        // file with the link's own time.
        if (::statx(dirFd, name, AT_NO_AUTOMOUNT, kStatxFields, &target) != 0) {
            fillFromStatx(info, st); // no target: the link's own time
        } else if (!S_ISDIR(target.stx_mode)) {
            fillFromStatx(info, target);
        } else if (mode.links == FolderLinks::Follow) {
            fillFromStatx(info, target);
            info.kind = EntryKind::Folder;
        } else {
            fillFromStatx(info, st); // a link of its own: its own time, no size
            info.size = -1;
            info.folderLink = true;
        }
        return info;
    }
    fillFromStatx(info, st);
    info.kind = S_ISDIR(st.stx_mode) ? EntryKind::Folder : EntryKind::File;
    // Set only when the mode asks, only for non-folders, and only with a reported link count above
    // 1.
    info.multiLinked = mode.multiLinked && info.kind == EntryKind::File &&
                       (st.stx_mask & STATX_NLINK) && st.stx_nlink > 1;
    return info;
}

EntryInfo examineListed(int dirFd, const char* name, unsigned char listedType, ExamineMode mode)
{
    EntryInfo info = examineAt(dirFd, name, mode);
    // If examining failed with an error other than ENOENT (EACCES, for instance), the entry takes
    // its kind from the listed type and is marked listedOnly. ENOENT returns unchanged, because
    // the entry is gone.
    if (info.kind != EntryKind::Missing || info.error == ENOENT)
        return info;
    info.kind = listedType == DT_DIR ? EntryKind::Folder : EntryKind::File;
    info.isLink = listedType == DT_LNK;
    info.listedOnly = true;
    return info;
}

EntryInfo examineFollowing(int dirFd, const char* name)
{
    EntryInfo info;
    struct stat st;
    // This variant follows links, and it fills no link, mount-root or link-count fields.
    if (::fstatat(dirFd, name, &st, 0) != 0) {
        info.error = errno;
        return info;
    }
    info.size = st.st_size;
    fillFromStat(info, st);
    info.kind = S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::File;
    return info;
}

PathAnchor::PathAnchor(std::string_view path)
{
    if (path.empty()) {
        error_ = ENOENT;
        return;
    }
    // A path shorter than PATH_MAX - 1 bytes, or one with no slash, is used whole, relative to
    // AT_FDCWD; only longer paths with a slash are walked.
    if (path.size() < PATH_MAX - 1 || path.find('/') == std::string_view::npos) {
        leaf_.assign(path);
        return;
    }
    // Walk the components one folder at a time.
    size_t end = path.size();
    // Trailing slashes are cut to find the last name and put back as a single "/" on the leaf:
    // "/a/b//" gives parent "/a" and leaf "b/".
    while (end > 1 && path[end - 1] == '/')
        --end;
    const size_t slash = path.rfind('/', end - 1);
    std::string_view parent = path.substr(0, slash);
    leaf_.assign(path.substr(slash + 1, end - slash - 1));
    if (end < path.size())
        leaf_.push_back('/');
    // The walk starts at "/" or at the current folder; each folder is opened with O_PATH, which
    // needs no read rights.
    UniqueFd dir(::open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    size_t pos = 0;
    std::string component;
    while (dir.valid() && pos < parent.size()) {
        size_t next = parent.find('/', pos);
        if (next == std::string_view::npos)
            next = parent.size();
        // Empty components from doubled slashes are skipped.
        if (next > pos) {
            component.assign(parent.substr(pos, next - pos));
            dir.reset(::openat(dir.get(), component.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        }
        pos = next + 1;
    }
    if (!dir.valid()) {
        // The errno of the failing open, or ENOENT when none was set.
        error_ = errno ? errno : ENOENT;
        return;
    }
    dir_ = std::move(dir);
}

int PathAnchor::dirFd() const
{
    // Without a walked folder the leaf is used as given, absolute or relative to the current
    // folder.
    return dir_.valid() ? dir_.get() : AT_FDCWD;
}

DirReader::DirReader() = default;
DirReader::~DirReader() = default;

UniqueFd openFolderAt(int dirFd, const char* name)
{
    return UniqueFd(::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool DirReader::adopt(UniqueFd fd)
{
    close();
    owned_ = std::move(fd);
    // The reader now owns fd and closes it on close or on reopening; with borrow, closing stays
    // with the caller.
    return start(owned_.get());
}

bool DirReader::borrow(int fd)
{
    close();
    return start(fd);
}

bool DirReader::start(int fd)
{
    if (fd < 0) {
        // A failed open arrives here as -1 with its errno; openAt clears errno first, so a stale
        // value is not reported.
        error_ = errno ? errno : EBADF;
        return false;
    }
    fd_ = fd;
    error_ = 0;
    // Stages 0 and 1 hand out "." and "..", stage 2 reads the kernel listing, and stage 3 is
    // finished.
    stage_ = 0;
    filled_ = offset_ = 0;
    if (!buffer_)
        buffer_ = std::make_unique_for_overwrite<char[]>(kDirBufferSize);
    return true;
}

bool DirReader::openAt(int dirFd, const char* name)
{
    errno = 0;
    return adopt(openFolderAt(dirFd, name));
}

bool DirReader::openPath(std::string_view path)
{
    PathAnchor anchor(path);
    if (!anchor.ok()) {
        close();
        error_ = anchor.error();
        return false;
    }
    return openAt(anchor.dirFd(), anchor.leaf());
}

bool DirReader::next(std::string_view& name)
{
    switch (stage_) {
    case 0:
        stage_ = 1;
        name = ".";
        type_ = DT_DIR;
        return true;
    case 1:
        stage_ = 2;
        name = "..";
        type_ = DT_DIR;
        return true;
    case 2:
        for (;;) {
            if (offset_ >= filled_) {
                // The buffer is refilled once all its records have been used. 0 means the end of
                // the listing and a negative value an error, kept in error_; either one ends the
                // listing for good.
                const long n = ::syscall(SYS_getdents64, fd_, buffer_.get(), kDirBufferSize);
                if (n <= 0) {
                    if (n < 0)
                        error_ = errno;
                    stage_ = 3;
                    return false;
                }
                filled_ = n;
                offset_ = 0;
            }
            auto* d = reinterpret_cast<LinuxDirent64*>(buffer_.get() + offset_);
            offset_ += d->d_reclen;
            // The kernel's own dot entries are dropped, since stages 0 and 1 already gave them.
            if (isDotOrDotDot(d->d_name))
                continue;
            // name points into buffer_ and is valid only until the next refill or close.
            name = std::string_view(d->d_name);
            type_ = d->d_type;
            return true;
        }
    default:
        return false;
    }
}

void DirReader::close()
{
    // Stage 3 makes next return false until a new start.
    owned_.reset();
    fd_ = -1;
    stage_ = 3;
}

void raiseOpenFileLimit()
{
    struct rlimit limit;
    // Only the soft limit is raised, up to the hard limit; a failure is ignored.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

void joinPath(std::string& out, std::string_view dir, std::string_view name)
{
    out.assign(dir);
    // A slash is added unless dir already ends in one: ("/", "a") gives "/a", ("/x", "a") gives
    // "/x/a", and ("", "a") gives "/a".
    if (out.empty() || out.back() != '/')
        out.push_back('/');
    out.append(name);
}

} // namespace platform
