#include "compiled_locales.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <gnu/libc-version.h>
#include <memory>
#include <vector>

namespace {

// The cache folder for this C library, or empty without a cache.
QString cacheFolder()
{
    const QString root = qEnvironmentVariable("TINDREL_LOCALE_CACHE");
    if (root.isEmpty())
        return {};
    const QString folder =
        root + QStringLiteral("/glibc-") + QString::fromLatin1(gnu_get_libc_version());
    return QDir().mkpath(folder) ? folder : QString();
}

// What the compiled form of a locale source depends on besides the C
// library: the source file, and the files it copies from, which change
// with the package that brings them all (its list of supported locales).
QString sourceStamp(const QString& source)
{
    const QFileInfo file(QStringLiteral("/usr/share/i18n/locales/") + source);
    const QFileInfo package(QStringLiteral("/usr/share/i18n/SUPPORTED"));
    return QStringLiteral("%1 %2 %3\n")
        .arg(file.size())
        .arg(file.lastModified().toMSecsSinceEpoch())
        .arg(package.lastModified().toMSecsSinceEpoch());
}

// Copies the files of folder `from`, and of its folders, into `to`.
bool copyFolder(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir folder(from);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (!QFile::copy(folder.filePath(name), to + QLatin1Char('/') + name))
            return false;
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!copyFolder(folder.filePath(name), to + QLatin1Char('/') + name))
            return false;
    return true;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QString CompiledLocales::localeName(const QString& source)
{
    const qsizetype at = source.indexOf(QLatin1Char('@'));
    if (at < 0)
        return source + QStringLiteral(".UTF-8");
    return source.left(at) + QStringLiteral(".UTF-8") + source.mid(at);
}

QStringList CompiledLocales::compile(const QStringList& sources)
{
    const QString cache = cacheFolder();
    if (cache.isEmpty())
        return compileHere(sources);
    QStringList missing;
    for (const QString& source : sources)
        if (readAll(cache + QLatin1Char('/') + localeName(source) +
                    QStringLiteral("/source-stamp")) != sourceStamp(source).toUtf8())
            missing << source;
    QStringList failed = compileHere(missing);
    for (const QString& source : missing)
        if (!failed.contains(source) && !keep(source, cache))
            return compileHere(sources); // the cache is of no use: all here
    folder_ = cache;
    return failed;
}

QStringList CompiledLocales::compileHere(const QStringList& sources)
{
    QStringList failed;
    const int parallel = std::max(1, QThread::idealThreadCount());
    for (qsizetype from = 0; from < sources.size(); from += parallel) {
        std::vector<std::unique_ptr<QProcess>> running;
        const QStringList batch = sources.mid(from, parallel);
        for (const QString& source : batch) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Exit code 1 only reports warnings; the files are written.
            p->start(QStringLiteral("localedef"),
                     {QStringLiteral("-i"), source, QStringLiteral("-f"), QStringLiteral("UTF-8"),
                      dir_.path() + QLatin1Char('/') + localeName(source)});
            running.push_back(std::move(p));
        }
        for (qsizetype i = 0; i < batch.size(); ++i) {
            running[size_t(i)]->waitForFinished(240000);
            const QString made =
                dir_.path() + QLatin1Char('/') + localeName(batch[i]) + QStringLiteral("/LC_TIME");
            if (!QFileInfo::exists(made))
                failed << batch[i];
        }
    }
    folder_ = dir_.path();
    return failed;
}

bool CompiledLocales::keep(const QString& source, const QString& cache) const
{
    const QString made = dir_.path() + QLatin1Char('/') + localeName(source);
    QFile stamp(made + QStringLiteral("/source-stamp"));
    if (!stamp.open(QIODevice::WriteOnly) || stamp.write(sourceStamp(source).toUtf8()) < 0)
        return false;
    stamp.close();
    // A copy in the cache's file system, then one rename: the cached locale
    // appears whole or not at all. A stale one is replaced.
    QTemporaryDir aside(cache + QStringLiteral("/.new-XXXXXX"));
    const QString copy = aside.path() + QStringLiteral("/locale");
    if (!aside.isValid() || !copyFolder(made, copy))
        return false;
    const QString kept = cache + QLatin1Char('/') + localeName(source);
    QDir(kept).removeRecursively();
    // Another program may have put it in place meanwhile: then its copy stays.
    return std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(kept).constData()) ==
               0 ||
           readAll(kept + QStringLiteral("/source-stamp")) == sourceStamp(source).toUtf8();
}

void CompiledLocales::use(const QString& source) const
{
    setenv("LOCPATH", folder_.toLocal8Bit().constData(), 1);
    setenv("LC_ALL", localeName(source).toLocal8Bit().constData(), 1);
}

void CompiledLocales::restoreEnvironment()
{
    unsetenv("LOCPATH");
    setenv("LC_ALL", "C.UTF-8", 1);
}
