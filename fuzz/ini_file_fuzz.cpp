// Settings files: settings.ini and the update store are read with IniFile
// and may hold anything a user, another program or a broken disk put there.
//
// Input: the bytes of a settings file.
// Invariants:
//  - load() ends without fault, with success or an error text;
//  - a file that loads writes back (flush) to a file that loads again and
//    writes back byte for byte the same: reading and writing are a stable
//    round trip;
//  - a value written into a loaded store reads back after flush and load
//    when it can be stored (no CR or LF, valid UTF-16); otherwise the file
//    keeps the value stored before and no line is added.
// No crash, no sanitizer report.
#include "platform/path_codec.h"
#include "session/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Each input is written and rewritten a few times: memory-backed /dev/shm
// keeps that fast where it exists.
const QString& filePath()
{
    static const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm")
                                    : QDir::tempPath();
    static QTemporaryDir dir(base + QStringLiteral("/tindrel-ini-fuzz-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("settings.ini"));
    return path;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    check(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(bytes) == bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = filePath();
    writeAll(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    IniFile first(path);
    if (!first.load()) {
        check(!first.errorString().isEmpty());
        return 0;
    }
    check(first.flush());
    const QByteArray written = readAll(path);

    IniFile second(path);
    check(second.load());
    check(second.flush());
    check(readAll(path) == written);

    // A value taken from the input itself, written beside what was read.
    const QString section = QStringLiteral("Fuzz");
    const QString key = QStringLiteral("Value");
    const QString before = second.readString(section, key);
    const bool hadKey = second.hasKey(section, key);
    const QString value = platform::decodePath(
        std::string_view(reinterpret_cast<const char*>(data), std::min<size_t>(size, 64)));
    second.writeString(section, key, value);
    check(second.readString(section, key) == value);
    check(second.flush());

    IniFile third(path);
    check(third.load());
    const bool storable = !value.contains(QLatin1Char('\r')) &&
                          !value.contains(QLatin1Char('\n')) && value.isValidUtf16();
    if (storable)
        check(third.readString(section, key) == value);
    else
        check(third.readString(section, key) == before && third.hasKey(section, key) == hadKey);
    return 0;
}
