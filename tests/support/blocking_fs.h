#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <string>
#include <sys/types.h>
#include <vector>

// A FUSE file system for tests (blocking_fs.py, run by /usr/bin/python3 with
// Debian's python3-fusepy) that serves a copy-free view of a real folder and
// holds chosen calls until the test releases them. A held call holds its
// caller even against SIGKILL, so the guard always undoes everything, also
// when a test fails: it releases the calls, aborts the connection through
// the FUSE control file system, unmounts (detached) and waits for the file
// system's process.
class BlockingFs {
public:
    // Serves `source` at mountPoint(); each of `holds` ("readdir:/a",
    // "getattr:/a/b", "opendir:/a": a call and a path below the mount) is
    // held until release().
    BlockingFs(const std::string& source, const std::vector<std::string>& holds);
    ~BlockingFs();
    BlockingFs(const BlockingFs&) = delete;
    BlockingFs& operator=(const BlockingFs&) = delete;

    // Why this machine cannot mount a FUSE file system at all (no usable
    // /dev/fuse), for QSKIP; else empty.
    const QByteArray& unavailable() const { return unavailable_; }
    // Why the test file system did not come up on a machine that can mount
    // one (a fault of the test's own), else empty.
    const QByteArray& failure() const { return failure_; }
    const std::string& mountPoint() const { return mountPoint_; }

    // Waits until a call is held (at most timeoutMs); its "call path" line,
    // or empty when none came.
    std::string waitUntilHeld(int timeoutMs = 10000) const;
    // Lets every held call go on and holds none from now on.
    void release();
    // The opendir, open and read calls asked of the file system so far, as
    // "call path" lines.
    std::vector<std::string> calls() const;

private:
    void stop();

    QTemporaryDir dir_;
    std::string mountPoint_;
    std::string control_;
    QByteArray unavailable_;
    QByteArray failure_;
    pid_t pid_ = -1;
    unsigned connection_ = 0; // the minor device number of the mount
    bool mounted_ = false;
};

// Skips the calling test where FUSE cannot be used, fails it where the test
// file system did not mount: a fault of its own is never skipped.
#define REQUIRE_BLOCKING_FS(fs)                                                                    \
    do {                                                                                           \
        if (!(fs).unavailable().isEmpty())                                                         \
            QSKIP((fs).unavailable().constData());                                                 \
        QVERIFY2((fs).failure().isEmpty(), (fs).failure().constData());                            \
    } while (false)
