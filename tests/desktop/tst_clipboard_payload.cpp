/*
 * Checks how a list of paths becomes clipboard data. uriListBytes writes a text/uri-list with CR
 * LF after every URI. gnomeCopiedFilesBytes writes a "copy" line, then the URIs joined by LF with
 * no final newline. filesMimeData carries both byte strings as its only two formats, and its
 * urls() are decoded back to bytes to show that each path survives the round trip. linesText is
 * checked on its own: it ends every line with LF, empty lines included, and writes readable text
 * rather than percent escapes.
 */
#include "platform/desktop/clipboard_payload.h"
#include "platform/path_codec.h"

#include <QTest>

using namespace platform;

namespace {

// A name with blanks, "%", "#" and a byte that is not UTF-8.
QString oddPath()
{
    // decodePath turns the raw bytes into a QString; the rows expect the 0xff byte to come out as
    // %FF in URIs but as U+FFFD in plain text.
    return decodePath("/tmp/odd name %41 #1 \xff.txt");
}

} // namespace

class TestClipboardPayload : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileListBytes_data();
    void fileListBytes();
    void fileListHoldsOnlyTheTwoFormats();
    void linesText_data();
    void linesText();
};

void TestClipboardPayload::fileListBytes_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QByteArray>("uriList");
    QTest::addColumn<QByteArray>("gnomeCopiedFiles");

    QTest::newRow("two paths") << QStringList{"/home/u/a.txt", "/home/u/b"}
                               << QByteArray("file:///home/u/a.txt\r\nfile:///home/u/b\r\n")
                               << QByteArray("copy\nfile:///home/u/a.txt\nfile:///home/u/b");
    // The blank becomes %20, "#" becomes %23 and "%" itself becomes %25, so "%41" is kept as three
    // literal characters rather than read as an escape.
    QTest::newRow("odd name") << QStringList{oddPath()}
                              << QByteArray("file:///tmp/odd%20name%20%2541%20%231%20%FF.txt\r\n")
                              << QByteArray(
                                     "copy\nfile:///tmp/odd%20name%20%2541%20%231%20%FF.txt");
    // A folder record's trailing "/" is dropped from the URI, and a name that is valid UTF-8 is
    // escaped byte by byte.
    QTest::newRow("folder record and UTF-8 name")
        << QStringList{"/data/sub/", QString::fromUtf8("/data/r\u00e9sum\u00e9.txt")}
        << QByteArray("file:///data/sub\r\nfile:///data/r%C3%A9sum%C3%A9.txt\r\n")
        << QByteArray("copy\nfile:///data/sub\nfile:///data/r%C3%A9sum%C3%A9.txt");
    QTest::newRow("root") << QStringList{"/"} << QByteArray("file:///\r\n")
                          << QByteArray("copy\nfile:///");
}

void TestClipboardPayload::fileListBytes()
{
    QFETCH(QStringList, paths);
    QFETCH(QByteArray, uriList);
    QFETCH(QByteArray, gnomeCopiedFiles);

    QCOMPARE(uriListBytes(paths), uriList);
    QCOMPARE(gnomeCopiedFilesBytes(paths), gnomeCopiedFiles);

    // filesMimeData must hold the very same bytes as the two helpers, so one set of rows serves
    // all three.
    const auto data = filesMimeData(paths);
    QCOMPARE(data->data("text/uri-list"), uriList);
    QCOMPARE(data->data("x-special/gnome-copied-files"), gnomeCopiedFiles);
    // Every URI names the original bytes.
    const QList<QUrl> urls = data->urls();
    QCOMPARE(urls.size(), paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QString expected = paths[i];
        // The URIs carry no trailing slash for folder records, so the expected path drops it too;
        // the size check keeps "/" whole.
        if (expected.size() > 1 && expected.endsWith(u'/'))
            expected.chop(1);
        // Undoing the escapes of the fully encoded path yields the raw bytes, so the 0xff byte is
        // compared through decodePath instead of through a lossy QString conversion.
        const QByteArray bytes =
            QByteArray::fromPercentEncoding(urls[i].path(QUrl::FullyEncoded).toLatin1());
        QCOMPARE(decodePath(bytes.toStdString()), expected);
    }
}

void TestClipboardPayload::fileListHoldsOnlyTheTwoFormats()
{
    const auto data = filesMimeData({"/a", "/b"});
    QStringList formats = data->formats();
    formats.sort();
    // formats() has no fixed order, hence the sort; any third format would fail this comparison.
    QCOMPARE(formats, (QStringList{"text/uri-list", "x-special/gnome-copied-files"}));
}

void TestClipboardPayload::linesText_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");

    QTest::newRow("two lines") << QStringList{"a.txt", "sub/b"} << QStringLiteral("a.txt\nsub/b\n");
    QTest::newRow("one line") << QStringList{"/x"} << QStringLiteral("/x\n");
    // An empty entry still produces its own LF, so the number of lines is kept.
    QTest::newRow("empty line kept") << QStringList{"", "b"} << QStringLiteral("\nb\n");
    // Unlike the URI lists, plain text cannot carry the 0xff byte and shows U+FFFD in its place.
    QTest::newRow("odd name") << QStringList{oddPath()}
                              << QString::fromUtf8("/tmp/odd name %41 #1 \uFFFD.txt\n");
    // A character stored as a surrogate pair must pass through whole.
    QTest::newRow("outside the BMP") << QStringList{QString::fromUtf8("\U0001F600.txt")}
                                     << QString::fromUtf8("\U0001F600.txt\n");
}

void TestClipboardPayload::linesText()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, text);
    QCOMPARE(platform::linesText(lines), text);
}

QTEST_GUILESS_MAIN(TestClipboardPayload)
#include "tst_clipboard_payload.moc"
