// The clipboard commands on the selected rows: the file list that file
// managers paste as files, and the names as text lines.

#include "app/app_form.h"
#include "app_fixture.h"
#include "list_commands_fixture.h"
#include "platform/path_codec.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

namespace {

// The rows of every case: a folder's own record, a file below it, a name
// with blanks, "%", "#" and a byte that is not UTF-8.
void addRows(TAppForm& form)
{
    // AddMyFolder adds no row of its own: with the three records below, rows 0, 1 and 2 are
    // /data/sub/, /data/sub/a.txt and the odd name. /data is the initial path that the hidden-path
    // cases strip.
    form.AddMyFolder(QStringLiteral("/data"));
    appendRecord(form, "/data/sub/", true);
    appendRecord(form, "/data/sub/a.txt");
    // The \xff byte turns up as %FF in the URI lists and as U+FFFD in the text lines.
    appendRecord(form, "/data/odd name %41 #1 \xff.txt");
}

} // namespace

class TestClipboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void filesForTwoPaths();
    void filesForAnOddName();
    void text_data();
    void text();
    void nothingSelectedTouchesNothing();
};

// Runs before each test function, so every case starts from the same plain text and
// nothingSelectedTouchesNothing can tell that a command left the clipboard alone.
void TestClipboard::init()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
}

void TestClipboard::filesForTwoPaths()
{
    AppFixture fx;
    auto form = fx.newForm();
    addRows(*form);
    selectRows(*form, {0, 1});

    // Copytoclipboard1 is the command that puts the selected rows on the clipboard as files.
    form->action(QStringLiteral("Copytoclipboard1"))->trigger();

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QStringList formats = data->formats();
    // Sorted, so the check does not depend on the order in which the command adds the two formats.
    formats.sort();
    QCOMPARE(formats, (QStringList{"text/uri-list", "x-special/gnome-copied-files"}));
    // Each URI ends in CRLF, the last one too.
    QCOMPARE(data->data("text/uri-list"),
             QByteArray("file:///data/sub\r\nfile:///data/sub/a.txt\r\n"));
    // The GNOME list starts with a "copy" line and joins the URIs with LF, with no newline after
    // the last one.
    QCOMPARE(data->data("x-special/gnome-copied-files"),
             QByteArray("copy\nfile:///data/sub\nfile:///data/sub/a.txt"));
    // urls() reads the URI list back, which yields the same local paths as QUrl::fromLocalFile.
    QCOMPARE(data->urls(), (QList<QUrl>{QUrl::fromLocalFile("/data/sub"),
                                        QUrl::fromLocalFile("/data/sub/a.txt")}));
    QVERIFY(fx.messages.isEmpty());
}

void TestClipboard::filesForAnOddName()
{
    AppFixture fx;
    auto form = fx.newForm();
    addRows(*form);
    selectRows(*form, {2});

    form->action(QStringLiteral("Copytoclipboard1"))->trigger();

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Blanks become %20. The "%" of "%41" becomes %25, so it cannot be read as an escape. "#"
    // becomes %23 and the byte that is not UTF-8 becomes %FF.
    QCOMPARE(data->data("text/uri-list"),
             QByteArray("file:///data/odd%20name%20%2541%20%231%20%FF.txt\r\n"));
    QCOMPARE(data->data("x-special/gnome-copied-files"),
             QByteArray("copy\nfile:///data/odd%20name%20%2541%20%231%20%FF.txt"));
}

void TestClipboard::text_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("hideInitialPath");
    QTest::addColumn<bool>("hideExtension");
    QTest::addColumn<QString>("expected");

    // In text, the byte that is not UTF-8 shows as the replacement character U+FFFD.
    const QString odd = QString::fromUtf8("odd name %41 #1 \uFFFD");
    // Every name ends in \n, the last one too.
    QTest::newRow("names") << "CopytoClipboard2" << false << false
                           << "/data/sub/\n/data/sub/a.txt\n/data/" + odd + ".txt\n";
    // With the initial path hidden, the folder row keeps "/sub/", its path below /data. The file
    // rows keep only their names.
    QTest::newRow("names, initial path hidden")
        << "CopytoClipboard2" << true << false << "/sub/\na.txt\n" + odd + ".txt\n";
    // Hiding the extension drops ".txt" from the file rows and leaves the folder row as it was.
    QTest::newRow("names, both hidden")
        << "CopytoClipboard2" << true << true << "/sub/\na\n" + odd + "\n";
    // CopytoClipboardIncludePaths1 gives full paths even with both boxes checked.
    QTest::newRow("paths, both hidden") << "CopytoClipboardIncludePaths1" << true << true
                                        << "/data/sub/\n/data/sub/a.txt\n/data/" + odd + ".txt\n";
}

void TestClipboard::text()
{
    QFETCH(QString, command);
    QFETCH(bool, hideInitialPath);
    QFETCH(bool, hideExtension);
    QFETCH(QString, expected);

    AppFixture fx;
    auto form = fx.newForm();
    form->CheckBox2->setChecked(hideInitialPath);
    form->CheckBox6->setChecked(hideExtension);
    addRows(*form);
    selectRows(*form, {0, 1, 2});

    form->action(command)->trigger();

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(data->text(), expected);
    // The text commands never offer the GNOME file list.
    QVERIFY(!data->hasFormat("x-special/gnome-copied-files"));
}

void TestClipboard::nothingSelectedTouchesNothing()
{
    AppFixture fx;
    auto form = fx.newForm();
    addRows(*form);
    for (const char* command :
         {"Copytoclipboard1", "CopytoClipboard2", "CopytoClipboardIncludePaths1"}) {
        form->action(QString::fromLatin1(command))->trigger();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // For all three commands with nothing selected, only the "before" text from init() is left
        // on the clipboard.
        QCOMPARE(data->formats(), QStringList{"text/plain"});
        QCOMPARE(data->text(), QStringLiteral("before"));
    }
    QVERIFY(fx.messages.isEmpty());
}

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
