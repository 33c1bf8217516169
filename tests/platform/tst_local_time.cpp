// The cached conversion of file times to local minutes against one
// localtime_r call per time, in real zones with daylight saving time,
// half-hour shifts and offsets that are not whole hours.

#include "platform/local_time.h"

#include <QFile>
#include <QTest>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <random>

class TestLocalTime : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase()
    {
        unsetenv("TZ");
        tzset();
    }

    void cachedAsExact_data()
    {
        QTest::addColumn<QString>("zone");
        for (const char* zone : {"UTC", "Europe/Berlin", "America/St_Johns", "Australia/Lord_Howe",
                                 "Asia/Kathmandu", "America/Sao_Paulo"})
            QTest::newRow(zone) << QString::fromLatin1(zone);
    }
    void cachedAsExact()
    {
        QFETCH(QString, zone);
        if (zone != QLatin1String("UTC"))
            QVERIFY2(QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + zone),
                     "the tzdata package is needed");
        setenv("TZ", zone.toLatin1().constData(), 1);
        tzset();
        platform::LocalTimeConverter converter;
        auto check = [&converter](int64_t t) {
            const int64_t cached = converter.localMinute(t);
            const int64_t exact = platform::localMinuteOf(t);
            if (cached != exact)
                QFAIL(qPrintable(
                    QStringLiteral("time %1: %2, not %3").arg(t).arg(cached).arg(exact)));
        };
        // Every 97 seconds of a year: each change of offset, seen from both
        // sides, and the days before and after it.
        const int64_t year2023 = 1672531200;
        for (int64_t t = year2023 - 86400; t < year2023 + 366 * 86400; t += 97) {
            check(t);
            if (QTest::currentTestFailed())
                return;
        }
        // Two centuries in random order, more days than the cache holds, and
        // times before 1970.
        std::mt19937_64 random(7);
        std::uniform_int_distribution<int64_t> times(-2208988800, 4102444800);
        for (int i = 0; i < 200000; ++i) {
            check(times(random));
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_GUILESS_MAIN(TestLocalTime)
#include "tst_local_time.moc"
