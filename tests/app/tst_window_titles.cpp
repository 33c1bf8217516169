// The titles of the program's windows as the X server holds them. Qt may
// decorate a title on its way to the window system (it appends the
// application's display name), which the offscreen platform never shows:
// this test runs itself under Xvfb and reads the titles back with xprop.
// Where Xvfb is missing, it is skipped.

#include "app/app_environment.h"
#include "app/app_form.h"
#include "app/app_setup.h"
#include "app/find_dialog.h"
#include "app/rename_file_form.h"
#include "app_fixture.h"
#include "ui/message_dialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Marks the second run, the one under xvfb-run; main checks it so that the process re-executes
// itself at most once instead of looping.
constexpr const char* kUnderXvfb = "TINDREL_TITLES_UNDER_XVFB";

// The title of a window as the X server holds it (_NET_WM_NAME).
QString titleOnServer(const QWidget& window)
{
    // winId() gives the native window id, which xprop addresses with -id; only the one property is
    // asked for, so the output is a single line.
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                          QStringLiteral("_NET_WM_NAME")});
    // A timeout of ten seconds or a nonzero exit yields a marker text that no expected title
    // equals, so the comparison fails and shows why instead of hanging.
    if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0)
        return QStringLiteral("<xprop failed>");
    // _NET_WM_NAME(UTF8_STRING) = "Warning"
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype open = out.indexOf(QLatin1Char('"'));
    // Output without a quoted value, as when the property is unset, is returned whole inside a
    // marker so that the failed comparison shows what xprop printed.
    if (open < 0 || !out.endsWith(QLatin1Char('"')))
        return QStringLiteral("<no title: %1>").arg(out);
    // Takes the text between the first quote and the closing one, so quotes inside a title
    // survive: for N = "Warning" (13 characters) open is 4 and mid(5, 13 - 4 - 2) gives the 7
    // letters of Warning.
    return out.mid(open + 1, out.size() - open - 2);
}

using WindowMaker = std::function<std::unique_ptr<QWidget>(QWidget* mainWindow)>;

// Every message box row gets the same body text and one OK button; only kind and caption vary, so
// the title can come only from those.
std::unique_ptr<QWidget> messageBox(MessageKind kind, const QString& caption)
{
    return createMessageBox(
        makeMessageDialogRequest(QStringLiteral("Text"), kind, mbOK, caption, {}));
}

} // namespace

// Registering the type lets QTest::addColumn and QFETCH carry the window makers through the data
// table.
Q_DECLARE_METATYPE(WindowMaker)

class TestWindowTitles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void titles_data();
    void titles();
};

void TestWindowTitles::initTestCase()
{
    // On any other platform, such as the default one when xvfb-run was not found, every row is
    // skipped rather than failed.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("Needs Xvfb (Debian package xvfb): titles are read from a real X server");
    if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        QSKIP("Needs xprop (Debian package x11-utils)");
}

void TestWindowTitles::titles_data()
{
    QTest::addColumn<WindowMaker>("make");
    QTest::addColumn<QString>("title");

    // Returning no window makes titles() read the main form's own title.
    QTest::newRow("main window") << WindowMaker([](QWidget*) { return nullptr; })
                                 << "Kestrab - Tindrel";
    // Three error boxes with different captions show that the caption, not the kind, becomes the
    // title, even when the caption equals the last part of the main window's title.
    const struct {
        MessageKind kind;
        const char* caption;
    } boxes[] = {{MessageKind::Confirmation, "Confirmation"},
                 {MessageKind::Warning, "Warning"},
                 {MessageKind::Error, "Error"},
                 {MessageKind::Error, "ERROR"},
                 {MessageKind::Error, "Tindrel"}};
    for (const auto& box : boxes) {
        const QString caption = QString::fromLatin1(box.caption);
        // Kind and caption are captured by value because the loop's variables end before the row
        // runs.
        QTest::newRow(box.caption) << WindowMaker([kind = box.kind, caption](QWidget*) {
            return messageBox(kind, caption);
        }) << caption;
    }
    QTest::newRow("rename") << WindowMaker([](QWidget* main) {
        return std::make_unique<TFormRenameFile>(main);
    }) << "Rename File";
    QTest::newRow("find") << WindowMaker([](QWidget* main) {
        return std::make_unique<TFindDialog>(main);
    }) << "Find";
    QTest::newRow("folder dialog")
        << WindowMaker([](QWidget* main) { return createFolderDialog(main, QString()); })
        << "Select folder:";
}

void TestWindowTitles::titles()
{
    QFETCH(WindowMaker, make);
    QFETCH(QString, title);
    AppFixture fx;
    auto form = fx.newForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The exposed main form is passed as the parent of each dialog, as the program's own windows
    // would be.
    std::unique_ptr<QWidget> window = make(form.get());
    // No window from the maker means the row is about the main form itself.
    QWidget* shown = window ? window.get() : form.get();
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // Read only after exposure, so that the window exists on the server and carries its name
    // property.
    QCOMPARE(titleOnServer(*shown), title);
}

int main(int argc, char** argv)
{
    // Runs itself again under Xvfb on the X platform, when Xvfb is there.
    if (qEnvironmentVariableIsEmpty(kUnderXvfb)) {
        // An empty path means no xvfb-run: the test then runs on the default platform and
        // initTestCase skips it.
        const QByteArray xvfbRun =
            QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("xvfb-run")));
        if (!xvfbRun.isEmpty()) {
            qputenv(kUnderXvfb, "1");
            qputenv("QT_QPA_PLATFORM", "xcb");
            // Argument vector for execv: xvfb-run, -a for a free display number, -s with the
            // screen size, then this program's own argv, ending in the null pointer execv
            // requires.
            std::vector<char*> args = {const_cast<char*>(xvfbRun.constData()),
                                       const_cast<char*>("-a"), const_cast<char*>("-s"),
                                       const_cast<char*>("-screen 0 1280x800x24")};
            for (int i = 0; i < argc; ++i)
                args.push_back(argv[i]);
            args.push_back(nullptr);
            // execv returns only on failure, with errno set, so the lines after it run only when
            // the re-execution could not start.
            execv(xvfbRun.constData(), args.data());
            qWarning("Cannot run xvfb-run: %s", strerror(errno));
            return 1;
        }
    }
    QApplication app(argc, argv);
    setApplicationIdentity();
    TestWindowTitles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_titles.moc"
