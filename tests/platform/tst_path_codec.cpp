// Lossless decoding of file names that are not UTF-8, both directions.

#include "platform/path_codec.h"

#include <QTest>
#include <random>

class TestPathCodec : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the raw bytes of a name and the exact UTF-16 text they decode to. The row's
    // checks then encode that text back.
    void cases_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("/a b/c.txt") << QStringLiteral("/a b/c.txt");
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9") << QStringLiteral("café");
        QTest::newRow("astral") << QByteArray("\xf0\x9f\x8e\xb5")
                                << QString::fromUtf16(u"\U0001F3B5");
        // A byte that is not part of valid UTF-8 becomes one lone low surrogate, 0xDC00 plus the
        // byte, so 0xFF becomes U+DCFF.
        QTest::newRow("0xFF") << QByteArray("a\xff") << QString::fromUtf16(u"a\xDCFF");
        // Overlong forms, encoded surrogates and cut sequences are escaped byte by byte, one unit
        // for each byte.
        QTest::newRow("overlong") << QByteArray("\xc0\xaf") << QString::fromUtf16(u"\xDCC0\xDCAF");
        QTest::newRow("encoded surrogate")
            << QByteArray("\xed\xb2\x80") << QString::fromUtf16(u"\xDCED\xDCB2\xDC80");
        QTest::newRow("cut sequence")
            << QByteArray("\xe2\x82") << QString::fromUtf16(u"\xDCE2\xDC82");
    }
    void cases()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const std::string_view view(bytes.constData(), size_t(bytes.size()));
        QCOMPARE(platform::decodePath(view), text);
        // decodedLength gives the UTF-16 length without building the text.
        QCOMPARE(platform::decodedLength(view), text.size());
        const std::string back = platform::encodePath(text);
        QCOMPARE(QByteArray(back.data(), qsizetype(back.size())), bytes);
    }

    void randomBytesRoundTrip()
    {
        std::mt19937 rng(7);
        for (int round = 0; round < 5000; ++round) {
            // An ASCII beginning of any length, then anything.
            std::string bytes(rng() % 20, 'a');
            const size_t tail = rng() % 24;
            for (size_t i = 0; i < tail; ++i)
                bytes.push_back(char(rng() % 4 == 0 ? 0x80 + rng() % 0x80 : rng() % 256));
            const QString text = platform::decodePath(bytes);
            QCOMPARE(platform::encodePath(text), bytes);
            QCOMPARE(platform::decodedLength(bytes), text.size());
            QString appended = QStringLiteral("x");
            // appendDecodedPath returns the number of units it added, not the new total length.
            QCOMPARE(platform::appendDecodedPath(appended, bytes), text.size());
            QCOMPARE(appended, QStringLiteral("x") + text);
        }
    }

    void exportsCarryValidUtf8()
    {
        const QString text = platform::decodePath("bad\xff"
                                                  "name \xc3\xa9");
        // For export, each escaped byte becomes the replacement character and valid UTF-8 passes
        // unchanged.
        QCOMPARE(platform::toValidUtf8(text), QByteArray("bad\xef\xbf\xbdname \xc3\xa9"));
    }
};

QTEST_GUILESS_MAIN(TestPathCodec)
#include "tst_path_codec.moc"
