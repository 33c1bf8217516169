#include "compiled_locales.h"

#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <memory>
#include <vector>

QString CompiledLocales::localeName(const QString& source)
{
    const qsizetype at = source.indexOf(QLatin1Char('@'));
    if (at < 0)
        return source + QStringLiteral(".UTF-8");
    return source.left(at) + QStringLiteral(".UTF-8") + source.mid(at);
}

QStringList CompiledLocales::compile(const QStringList& sources)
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
    return failed;
}

void CompiledLocales::use(const QString& source) const
{
    setenv("LOCPATH", dir_.path().toLocal8Bit().constData(), 1);
    setenv("LC_ALL", localeName(source).toLocal8Bit().constData(), 1);
}

void CompiledLocales::restoreEnvironment()
{
    unsetenv("LOCPATH");
    setenv("LC_ALL", "C.UTF-8", 1);
}
