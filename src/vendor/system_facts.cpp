/*
 * Gathers facts about the running system for vendor requests: a text naming the distribution,
 * kernel and word width, a locale name, and a per-application machine id obtained through
 * systemd's sd-id128 calls. The three functions share no state and may be called in any order.
 */
#include "vendor/system_facts.h"

#include <QSysInfo>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <systemd/sd-id128.h>

QString OsDescription()
{
    const QString arch = QSysInfo::currentCpuArchitecture();
    // The system counts as 64-bit when the CPU architecture name contains "64", as "x86_64" or
    // "arm64" do, or when the program itself was built with 64-bit pointers.
    const bool wide = arch.contains(QLatin1StringView("64")) || QSysInfo::WordSize == 64;
    return QSysInfo::prettyProductName() + QStringLiteral(" (Kernel ") + QSysInfo::kernelVersion() +
           QStringLiteral(", ") +
           (wide ? QStringLiteral("64-bit Edition") : QStringLiteral("32-bit Edition")) +
           QLatin1Char(')');
}

QString UserLocaleName(const QLocale& locale)
{
    // The C locale reports language C; it and an unknown language both map to the placeholder "xx"
    // before the name is looked at.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return QStringLiteral("xx");
    QString name = locale.name(); // "en_US"
    if (name.isEmpty() || name == QLatin1StringView("C"))
        return QStringLiteral("xx");
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    return name;
}

QString ReadMachineGuid()
{
    // The application's own key for the machine id; fixed for good, since a
    // new key gives every machine a new id.
    static constexpr sd_id128_t kAppId =
        SD_ID128_MAKE(a6, e6, e9, 88, 6d, a9, 49, 81, 8c, c4, a8, 97, cc, c2, 15, b3);
    sd_id128_t id;
    const int r = sd_id128_get_machine_app_specific(kAppId, &id);
    // These errors mean the system has no machine id to read, which gives an empty text rather
    // than an exception.
    if (r == -ENOENT || r == -ENOMEDIUM || r == -ENOPKG)
        return QString();
    if (r < 0)
        throw std::runtime_error("Cannot read the machine id: error " + std::to_string(-r));
    char text[SD_ID128_UUID_STRING_MAX];
    return QString::fromLatin1(sd_id128_to_uuid_string(id, text));
}
