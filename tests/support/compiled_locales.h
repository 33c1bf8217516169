#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Real C library locales, compiled from the locale sources of the system
// (Debian's "locales" package) with localedef into a temporary folder, so a
// test does not depend on the locales the machine happens to have generated.
//
// When TINDREL_LOCALE_CACHE names a folder (scripts/test.sh sets one), the
// compiled locales are kept there, per C library version and source file
// (its size and time), and test programs and later runs take them from
// there instead of compiling them again: localedef's output depends on
// nothing else. A locale enters the cache whole (made aside, then renamed
// into place), so programs that run side by side never see half of one.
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

    QString folder() const { return folder_; }

private:
    // Compiles into the temporary folder and uses that.
    QStringList compileHere(const QStringList& sources);
    // Puts the locale compiled from source into the cache; false if it
    // could not.
    bool keep(const QString& source, const QString& cache) const;

    QTemporaryDir dir_;
    QString folder_ = dir_.path(); // LOCPATH: the cache's folder when there is one
};
