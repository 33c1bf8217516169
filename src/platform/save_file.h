#pragma once

#include "platform/signal_exit.h"

#include <QString>
#include <cstddef>
#include <string>

namespace platform {

// A file written under a temporary name in its own folder and renamed into
// place by commit(), so the chosen name holds either the old file, whole, or
// the new one, whole. Dropping the object without commit() removes the
// temporary file and leaves the old file as it was; so does a signal that
// exitOnSignals (signal_exit.h) handles.
//
// A link is followed to the file it names. A name that stands for a device
// or a pipe (/dev/null, /dev/full) is written directly: nothing can be
// renamed over it.
//
// A folder may refuse new files, or the replacing of a file it holds, while
// the file itself is writable (a shared folder with one file given to the
// user). Then the new contents are made in the system's temporary folder and
// commit() copies them over the file, which keeps its owner and rights. Until
// commit() the file stays as it was; a failure while copying may leave it
// incomplete, and errorText() says so.
class SaveFile {
public:
    SaveFile() = default;
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Creates the temporary file (or opens the device). On failure returns
    // false with errorText() the system's reason.
    bool open(const QString& path);

    // Writes all bytes; false with errorText() on a failure.
    bool write(const char* data, size_t size);

    // The path another writer may write to instead of write(): the
    // temporary file (closed by closeForOtherWriter) or the device.
    QString writerPath() const;
    void closeForOtherWriter();

    // Flushes to the disk and renames into place (or copies over the file,
    // see above); false with errorText() when that fails (the temporary file
    // is then removed).
    bool commit();

    // Removes the temporary file; the file under the chosen name stays.
    void discard();

    const QString& errorText() const { return error_; }

private:
    bool fail(int errnoValue);
    bool openTargetForWriting();
    bool stageInTemporaryFolder(const std::string& base);
    bool copyIntoTarget();

    int fd_ = -1;
    int targetFd_ = -1; // the file itself, when it is written in place
    bool direct_ = false;
    bool open_ = false;
    std::string target_; // the file's path bytes
    std::string temp_;   // the temporary file's path bytes
    RemovedOnSignal tempRemoval_;
    unsigned mode_ = 0666;
    QString error_;
};

// The system's text for an errno value ("Permission denied").
QString systemErrorText(int errnoValue);

} // namespace platform
