#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Descriptor-relative access to the file system: neither the depth of a tree
// nor PATH_MAX bounds what can be listed or examined. Names are bytes.
namespace platform {

// An owned file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

enum class EntryKind : uint8_t { Missing, File, Folder };

// What the list needs of one entry. A symbolic link whose target is a folder
// is a folder entry (time, device and inode of the target) when links to
// folders are followed, else a file entry marked folderLink with the link's
// own time and no size; every other link (to a file, dangling) is a file
// entry with the link's own size, and the target's time, or the link's own
// time when it has no target.
struct EntryInfo {
    EntryKind kind = EntryKind::Missing;
    bool isLink = false;
    bool hasTime = false;
    // A folder that is the root of a mount (a bind mount of a folder of the
    // same file system too); false where the system cannot tell.
    bool mountRoot = false;
    // A link to a folder, examined without following it.
    bool folderLink = false;
    // Named by its folder's listing but not examined (the folder can be read
    // but not entered): kind as the listing gives it, no size, no time.
    bool listedOnly = false;
    // A file (not a folder, not a symbolic link) with more than one name,
    // when the examination asks for it (ExamineMode::multiLinked): its names
    // can be told apart from other files by device and inode.
    bool multiLinked = false;
    int error = 0; // errno of a failed examination (kind Missing)
    // The nanoseconds of mtime (0..999,999,999); in the padding after error.
    uint32_t mtimeNanos = 0;
    int64_t size = -1; // own size in bytes as listed, or its space on disk (ExamineMode)
    int64_t mtime = 0; // seconds since the epoch, UTC
    uint64_t device = 0;
    uint64_t inode = 0;
};

// A listing holds millions of these: the flags share the padding before
// `error`, and a new one must not make the struct larger.
static_assert(sizeof(EntryInfo) <= 6 * sizeof(int64_t), "EntryInfo grew");

// How a link to a folder is examined: as the folder (Follow) or as a link of
// its own (Keep).
enum class FolderLinks : uint8_t { Follow, Keep };

// How entries are examined: links to folders; whether `size` is the byte
// length (false) or the space allocated on disk (true: the blocks the file
// system reports, 512 bytes each; the byte length where it reports none);
// whether files with several names are marked multiLinked.
struct ExamineMode {
    FolderLinks links = FolderLinks::Follow;
    bool diskUsage = false;
    bool multiLinked = false;
};

// Examines `name` in the folder `dirFd` (AT_FDCWD for a plain path): one
// statx that does not follow a link, and one more for a link.
EntryInfo examineAt(int dirFd, const char* name, ExamineMode mode = {});

// examineAt for a name that a listing returned with its type (DirReader::
// type()). When the entry exists but cannot be examined (its folder can be
// read but not entered), the listing's type decides: a folder for DT_DIR, a
// file for anything else, marked listedOnly. Kind Missing when it is gone.
EntryInfo examineListed(int dirFd, const char* name, unsigned char listedType,
                        ExamineMode mode = {});

// Follows links; kind Missing with error set when the path cannot be reached.
EntryInfo examineFollowing(int dirFd, const char* name);

// A path of any length as an open parent folder plus the last component, so
// that the *at() calls work where the whole path exceeds PATH_MAX. Short
// paths stay as they are, relative to AT_FDCWD.
class PathAnchor {
public:
    explicit PathAnchor(std::string_view path);

    bool ok() const { return error_ == 0; }
    int error() const { return error_; }
    int dirFd() const;
    const char* leaf() const { return leaf_.c_str(); }

private:
    UniqueFd dir_;
    std::string leaf_;
    int error_ = 0;
};

// Lists one folder. Yields "." and ".." first, then the other entries in the
// order the system returns them.
class DirReader {
public:
    DirReader();
    ~DirReader();
    DirReader(const DirReader&) = delete;
    DirReader& operator=(const DirReader&) = delete;

    // Opens `name` relative to the open folder dirFd (links followed).
    bool openAt(int dirFd, const char* name);
    // Opens a path of any length.
    bool openPath(std::string_view path);
    // Takes an open folder descriptor.
    bool adopt(UniqueFd fd);
    // Reads an open folder descriptor that stays the caller's.
    bool borrow(int fd);

    int fd() const { return fd_; }
    int error() const { return error_; }

    // The next name, valid until the next call and followed by a NUL byte;
    // false at the end.
    bool next(std::string_view& name);
    // The type the listing gives for the last name (DT_DIR, DT_REG, DT_LNK,
    // ... or DT_UNKNOWN); DT_DIR for "." and "..".
    unsigned char type() const { return type_; }

    void close();

private:
    bool start(int fd);

    UniqueFd owned_;
    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    long filled_ = 0;
    long offset_ = 0;
    int stage_ = 0; // 0: ".", 1: "..", 2: the system's entries, 3: done
    int error_ = 0;
    unsigned char type_ = 0;
};

// Opens a folder for reading relative to dirFd (links followed).
UniqueFd openFolderAt(int dirFd, const char* name);

// Lets this process keep as many files open as the system allows: a listing
// holds one open folder per level of depth.
void raiseOpenFileLimit();

// Joins a folder path and a name with exactly one "/" between them.
void joinPath(std::string& out, std::string_view dir, std::string_view name);

// True for the entries "." and "..".
inline bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

} // namespace platform
