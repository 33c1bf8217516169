#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Real C library locales, compiled from the locale sources of the system
// (Debian's "locales" package) with localedef into a temporary folder, so a
// test does not depend on the locales the machine happens to have generated.
class CompiledLocales {
public:
    // Compiles the sources (such as "ja_JP" or "aa_ER@saaho") with the UTF-8
    // character map, several at a time. Returns the sources that failed.
    QStringList compile(const QStringList& sources);

    // The locale name of a compiled source: "ja_JP" gives "ja_JP.UTF-8",
    // "aa_ER@saaho" gives "aa_ER.UTF-8@saaho".
    static QString localeName(const QString& source);

    // Points this process (LOCPATH, LC_ALL) at a compiled locale; child
    // processes inherit it. restoreEnvironment() undoes it.
    void use(const QString& source) const;
    static void restoreEnvironment();

    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};
