#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <string_view>

// A real folder tree in a fresh temporary folder, built from byte names so
// that names which are not UTF-8 can be made. Removed when destroyed.
class TempTree {
public:
    TempTree();
    ~TempTree();

    bool isValid() const { return dir_.isValid(); }
    // Root path as text and as bytes (no trailing "/").
    QString root() const;
    const std::string& rootBytes() const { return root_; }
    // Absolute path bytes of a relative path ("" is the root).
    std::string path(std::string_view rel) const;
    // The same as text (decoded losslessly).
    QString text(std::string_view rel) const;

    // Each creates missing parent folders; failures abort the test program.
    void file(std::string_view rel, int64_t size = 0);
    void folder(std::string_view rel);
    void symlink(std::string_view rel, std::string_view target);
    // Modification time in seconds since the epoch (links: the link itself).
    void setTime(std::string_view rel, int64_t seconds);
    void chmod(std::string_view rel, unsigned mode);

    // Lets other users enter the root (for tests that drop privileges).
    void openToEveryone();

private:
    void parents(std::string_view rel);

    QTemporaryDir dir_;
    std::string root_;
};

// A name with blanks, "%", "#" and a byte that is not UTF-8.
inline const std::string kOddFileName = "odd name %41 #1 \xff.txt";

// Whether something (a link too) stands at path, and its own size or -1.
bool pathExists(const std::string& path);
int64_t pathSize(const std::string& path);

// True when the tests run as root (as CI does).
bool runningAsRoot();

// The output of a finished program; exitCode is -1 when it crashed.
struct ProcessResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs program with args as the current user.
ProcessResult runProgram(const QString& program, const QStringList& args);

// Runs program with args; as root it runs as the unprivileged user "nobody"
// so that access rights apply.
ProcessResult runUnprivileged(const QString& program, const QStringList& args);
