// The export dialog on the real main window: its controls, the save dialogs,
// the files it writes, its messages, and exports that take long.

#include "app/app_form.h"
#include "app/export_run.h"
#include "app/form_export.h"
#include "app/result_list_model.h"
#include "app/save_dialog.h"
#include "app_fixture.h"
#include "list_commands_fixture.h"
#include "temp_tree.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Only direct children are returned, so the list holds the export dialogs the form owns itself;
// initialStates shows that each opening adds one to it and that hiding removes none.
QList<TFormExport*> exportDialogs(const TAppForm& form)
{
    return form.findChildren<TFormExport*>(Qt::FindDirectChildrenOnly);
}

TFormExport* openExportDialog(TAppForm& form)
{
    // The action is looked up by its object name, so renaming it in the form breaks every test
    // that opens the dialog.
    form.action("ExporttoFile1")->trigger();
    // The newest dialog is taken as the last direct child, which holds because each trigger
    // creates a new child after the existing ones.
    return exportDialogs(form).last();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a missing file fails the content
    // comparisons instead of this helper.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One file's record, as every record of the exports below.
TMyRecord fileRecord()
{
    TMyRecord r;
    r.FFullName = "/data/x";
    r.FName = "x";
    r.FType = "File";
    return r;
}

// Records of fileRecord(); the worker reading record `at` signals `reached`
// and waits for `release`.
ExportRecordAt heldRecords(QSemaphore& reached, QSemaphore& release, qsizetype at)
{
    // The semaphores are captured by reference and must outlive every call; each test keeps them
    // on its stack until the run has finished. With at = 100, records 0 to 99 return at once,
    // record 100 releases `reached` once and blocks on `release`, and records after it return at
    // once again.
    return [&reached, &release, at](qsizetype i) {
        if (i == at) {
            reached.release();
            release.acquire();
        }
        return fileRecord();
    };
}

// Records the save dialogs asked for and answers each with the next path.
struct SaveDialogs {
    SaveDialogs()
    {
        // The hook is global and captures this, so only one SaveDialogs may live at a time; the
        // destructor resets it to null so the lambda is never called on a destroyed object.
        setSaveDialogHook([this](const SaveDialogRequest& r) {
            requests << r;
            // With no answers left the hook returns an empty path, which
            // cancelledSaveDialogWritesNothing relies on as the user cancelling the dialog.
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    ~SaveDialogs() { setSaveDialogHook(nullptr); }
    QList<SaveDialogRequest> requests;
    QStringList answers;
};

// Saves and waits for the export to end.
ExportResult save(TFormExport& dialog)
{
    // The spy is made before the click, so a finish signalled during the click itself is still
    // recorded.
    QSignalSpy done(&dialog, &TFormExport::exportFinished);
    dialog.Button1->click();
    // After 20 seconds a Failed result with its own message is returned, so callers report the
    // timeout through r.message instead of reading an empty spy.
    if (!done.wait(20000))
        return ExportResult{ExportResult::Failed, "no export finished"};
    // The first argument of the first emission; the ExportResult metatype below lets the spy keep
    // it in a QVariant.
    return done.first().first().value<ExportResult>();
}

} // namespace

Q_DECLARE_METATYPE(ExportResult)

class TestFormExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Registering once before all tests lets QSignalSpy record ExportResult arguments at runtime.
    void initTestCase() { qRegisterMetaType<ExportResult>(); }

    void initialStates()
    {
        AppFixture fx;
        auto form = fx.newForm();
        TFormExport* d = openExportDialog(*form);
        QVERIFY(d->isVisible());
        QVERIFY(!d->isModal());
        QCOMPARE(d->windowTitle(), QString("Export to File"));
        QCOMPARE(d->GroupBox2->title(), QString("Include Headers"));
        QCOMPARE(d->GroupBox1->title(), QString("Columns"));
        QCOMPARE(d->GroupBox3->title(), QString("Output Filetype"));
        QCOMPARE(d->GroupBox4->title(), QString("Treeview"));
        QVERIFY(d->RadioButtonHeaderYes->isChecked());
        QCOMPARE(d->RadioButtonXLS->text(), QString("XLS / XLSX"));
        // Collecting every caption and state in order lets a single comparison pin CheckBox1 to
        // CheckBox5 to Name, Date, Type, Size and Length.
        const QList<QCheckBox*> boxes{d->CheckBox1, d->CheckBox2, d->CheckBox3, d->CheckBox4,
                                      d->CheckBox5};
        QStringList captions;
        QList<bool> checked;
        for (QCheckBox* b : boxes) {
            captions << b->text();
            checked << b->isChecked();
        }
        QCOMPARE(captions, (QStringList{"Name", "Date", "Type", "Size", "Length"}));
        QCOMPARE(checked, (QList<bool>{true, false, false, false, false}));
        // A list without a check of names and paths has no problems to export.
        QCOMPARE(d->problemColumnBox->text(), QString("Problem"));
        QVERIFY(!d->problemColumnBox->isEnabled() && !d->problemColumnBox->isChecked());
        QVERIFY(d->RadioButtonHTML->isChecked());
        QVERIFY(d->RadioButtonTreeviewNo->isChecked());
        QVERIFY(d->RadioButtonTreeviewYes->isEnabled());
        QCOMPARE(d->Button1->text(), QString("Save"));
        QCOMPARE(d->Button2->text(), QString("Cancel"));

        // The Treeview buttons follow "Name" and keep their states.
        d->RadioButtonTreeviewYes->click();
        // Name starts checked, so this click unchecks it.
        d->CheckBox1->click();
        QVERIFY(!d->RadioButtonTreeviewYes->isEnabled() && !d->RadioButtonTreeviewNo->isEnabled());
        QVERIFY(d->RadioButtonTreeviewYes->isChecked());
        // A second click checks Name again.
        d->CheckBox1->click();
        QVERIFY(d->RadioButtonTreeviewYes->isEnabled() && d->RadioButtonTreeviewNo->isEnabled());

        // Cancel and Esc hide; every opening makes a fresh dialog beside it.
        d->Button2->click();
        QVERIFY(!d->isVisible());
        // Cancel only hides the dialog: it stays a child of the form, so the count is still 1.
        QCOMPARE(exportDialogs(*form).size(), 1);
        TFormExport* second = openExportDialog(*form);
        QVERIFY(second != d);
        // The new dialog starts at Treeview No although the first had Yes chosen, so options are
        // not carried over between dialogs.
        QVERIFY(second->RadioButtonTreeviewNo->isChecked());
        QTest::keyClick(second, Qt::Key_Escape);
        QVERIFY(!second->isVisible());
        openExportDialog(*form);
        // One dialog per opening, none removed after Cancel or Esc.
        QCOMPARE(exportDialogs(*form).size(), 3);
    }

    void saves_data()
    {
        // Each row gives the object name of the type's radio button, the extension and filter the
        // save dialog must be asked with, and the bytes the written file must begin with. Filters
        // pair a caption with a pattern, separated by "|".
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QByteArray>("begins");
        QTest::newRow("HTML") << "RadioButtonHTML"
                              << "html"
                              << "HTML File|*.html|Any File|*.*"
                              << QByteArray("\xEF\xBB\xBF<html>\r\n<head>\r\n");
        QTest::newRow("TXT") << "RadioButtonTXT"
                             << "txt"
                             << "Text File|*.txt|Any File|*.*"
                             << QByteArray("\xEF\xBB\xBFName\tSize\r\na.txt\t-1\r\n");
        QTest::newRow("CSV") << "RadioButtonCSV"
                             << "csv"
                             << "CSV File|*.csv|Any File|*.*"
                             << QByteArray("\xEF\xBB\xBFName,Size\r\na.txt,-1\r\n");
        QTest::newRow("XLS") << "RadioButtonXLS"
                             << "xls"
                             << "XLS File|*.xls|XLSX File|*.xlsx|Any File|*.*"
                             << QByteArray("\xD0\xCF\x11\xE0");
    }
    // Save asks the dialog of the chosen type, reads the window's options
    // and replaces an existing file.
    void saves()
    {
        QFETCH(QString, type);
        QFETCH(QString, extension);
        QFETCH(QString, filter);
        QFETCH(QByteArray, begins);
        AppFixture fx;
        TempTree tree;
        tree.file("a.txt");
        auto form = fx.newForm();
        form->AddMyFolder(tree.root());
        appendRecord(*form, tree.path("a.txt"));
        form->CheckBox2->click(); // "Hide Initial Path"

        TFormExport* d = openExportDialog(*form);
        d->findChild<QRadioButton*>(type)->click();
        // Size is added to the default Name column, which gives the two-column header the text
        // rows expect.
        d->CheckBox4->click();
        QTemporaryDir out;
        const QString path = out.filePath("list." + extension);
        {
            // The file is made with other contents first, so the prefix check proves that the
            // export replaced it.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        SaveDialogs dialogs;
        dialogs.answers << path;
        const ExportResult r = save(*d);
        QVERIFY2(r.ok(), qPrintable(r.message));
        // Exactly one request shows that Save asked for a path once.
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests[0].defaultExtension, extension);
        QCOMPARE(dialogs.requests[0].filter, filter);
        QVERIFY2(readFile(path).startsWith(begins), readFile(path).constData());
        // The dialog stays open after a successful save.
        QVERIFY(d->isVisible());
        QVERIFY(fx.messages.isEmpty());
        // The counter is back to 0, so the export no longer holds the list once it has finished.
        QCOMPARE(form->exportsReading, 0);
    }

    // A name typed without an extension gets the one of the chosen type.
    void saveDialogExtension_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        const QString book = "XLS File|*.xls|XLSX File|*.xlsx|Any File|*.*";
        QTest::newRow("XLSX") << "xls" << book << "XLSX File (*.xlsx)"
                              << "list"
                              << "list.xlsx";
        QTest::newRow("XLS") << "xls" << book << "XLS File (*.xls)"
                             << "list"
                             << "list.xls";
        QTest::newRow("any file: the default") << "xls" << book << "Any File (*)"
                                               << "list"
                                               << "list.xls";
        QTest::newRow("typed extension kept") << "xls" << book << "XLSX File (*.xlsx)"
                                              << "list.xls"
                                              << "list.xls";
        QTest::newRow("HTML") << "html"
                              << "HTML File|*.html|Any File|*.*"
                              << "HTML File (*.html)"
                              << "list"
                              << "list.html";
        QTest::newRow("TXT, any file") << "txt"
                                       << "Text File|*.txt|Any File|*.*"
                                       << "Any File (*)"
                                       << "list"
                                       << "list.txt";
        QTest::newRow("CSV") << "csv"
                             << "CSV File|*.csv|Any File|*.*"
                             << "CSV File (*.csv)"
                             << "list"
                             << "list.csv";
    }
    void saveDialogExtension()
    {
        QFETCH(QString, extension);
        QFETCH(QString, filter);
        QFETCH(QString, chosen);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QTemporaryDir out;
        // The real dialog is built from a request, without the hook, to check how it maps the
        // filter and the typed name.
        SaveFileDialog dialog(nullptr, SaveDialogRequest{extension, filter});
        dialog.setDirectory(out.path());
        dialog.selectNameFilter(chosen);
        // Comparing with the rows' captions shows how the request's pairs appear in the dialog:
        // "XLSX File|*.xlsx" as "XLSX File (*.xlsx)" and "Any File|*.*" as "Any File (*)".
        QCOMPARE(dialog.selectedNameFilter(), chosen);
        dialog.selectFile(typed);
        // The dialog is never shown; accept() alone completes the choice and sets the result.
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // For example, "list" typed under "Any File (*)" with extension "xls" becomes list.xls,
        // while a typed "list.xls" under the XLSX filter keeps its own extension.
        QCOMPARE(dialog.selectedFiles(), QStringList{out.filePath(saved)});
    }

    void cancelledSaveDialogWritesNothing()
    {
        AppFixture fx;
        auto form = fx.newForm();
        TFormExport* d = openExportDialog(*form);
        SaveDialogs dialogs; // answers "cancelled"
        QSignalSpy done(d, &TFormExport::exportFinished);
        d->Button1->click();
        QCOMPARE(dialogs.requests.size(), 1);
        // The empty answer leaves no export running and emits no finish, so nothing is written.
        QVERIFY(!d->exportRunning());
        QCOMPARE(done.size(), 0);
    }

    // A text file that cannot be made goes to the error box, a workbook's
    // failure to the "WARNING" box.
    void failureMessages_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("caption");
        QTest::newRow("TXT") << "RadioButtonTXT"
                             << "Tindrel";
        QTest::newRow("XLS") << "RadioButtonXLS"
                             << "WARNING";
    }
    void failureMessages()
    {
        QFETCH(QString, type);
        QFETCH(QString, caption);
        AppFixture fx;
        auto form = fx.newForm();
        TFormExport* d = openExportDialog(*form);
        d->findChild<QRadioButton*>(type)->click();
        SaveDialogs dialogs;
        // The folder of this path does not exist, so creating the file fails for both types.
        dialogs.answers << "/no/such/folder/list.xls";
        QCOMPARE(save(*d).status, ExportResult::Failed);
        // Each failure gives exactly one message, whose caption depends on the type.
        QCOMPARE(fx.messages.size(), 1);
        QCOMPARE(fx.messages[0].caption, caption);
        QCOMPARE(fx.messages[0].text, QString("Cannot create file \"/no/such/folder/list.xls\". "
                                              "No such file or directory"));
        // Save is enabled again after the failure.
        QVERIFY(d->Button1->isEnabled());
    }

    // A long export shows its progress; Cancel leaves the old file intact and
    // no other file behind. The worker is held at a record until the test
    // has pressed Cancel.
    void cancelLongExport()
    {
        QTemporaryDir out;
        const QString path = out.filePath("big.csv");
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("keep");
        }
        QSemaphore reached, release;
        ExportRecordAt records = heldRecords(reached, release, 100);
        QWidget parent;
        ExportOptions options;
        options.type = ExportType::Csv;
        // A million records keep the run far from its end while the worker is held at record 100.
        ExportRun run(&parent, path, options, 1000000, records, {}, 0);
        QSignalSpy done(&run, &ExportRun::finished);
        run.start();
        // The wait proves that the worker is inside record 100 before the test looks for the
        // progress dialog.
        QVERIFY(reached.tryAcquire(1, 20000));
        // QTRY_VERIFY keeps processing events until the dialog exists or its timeout passes.
        QTRY_VERIFY(run.progressDialog() != nullptr);
        QPushButton* cancel = run.progressDialog()->findChild<QPushButton*>();
        QVERIFY(cancel);
        // Cancel is pressed before the release, so the request is already made when the worker
        // resumes after record 100.
        cancel->click();
        release.release();
        QVERIFY(done.wait(20000));
        QCOMPARE(done.first().first().value<ExportResult>().status, ExportResult::Cancelled);
        QCOMPARE(readFile(path), QByteArray("keep"));
        // Hidden files are listed too, so a temporary file left next to the target would show;
        // only the original remains.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"big.csv"});
        // The progress dialog is gone once the run has finished.
        QVERIFY(run.progressDialog() == nullptr);
    }

    // The count in the progress text is grouped as in the status bar.
    void progressText_data()
    {
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        // Each row sets the separator through the format settings given to the run; a count of 1
        // gives the singular "item".
        QTest::newRow("grouped") << qsizetype(201195) << ","
                                 << "Exporting 201,195 items...";
        QTest::newRow("the locale's separator") << qsizetype(1234567) << "."
                                                << "Exporting 1.234.567 items...";
        QTest::newRow("one item") << qsizetype(1) << ","
                                  << "Exporting 1 item...";
    }
    void progressText()
    {
        QFETCH(qsizetype, count);
        QFETCH(QString, separator);
        QFETCH(QString, text);
        QTemporaryDir out;
        QSemaphore reached, release;
        // The worker is held at the first record, so the text is checked before any record has
        // been read.
        ExportRecordAt records = heldRecords(reached, release, 0);
        platform::ProcessFormatSettings formats;
        formats.thousandSeparator = separator;
        QWidget parent;
        ExportOptions options;
        options.type = ExportType::Csv;
        ExportRun run(&parent, out.filePath("list.csv"), options, count, records, formats, 0);
        // A failed check must not leave the worker held (the run waits for it).
        const auto releaseWorker = qScopeGuard([&] { release.release(); });
        QSignalSpy done(&run, &ExportRun::finished);
        run.start();
        QVERIFY(reached.tryAcquire(1, 20000));
        QTRY_VERIFY(run.progressDialog() != nullptr);
        QCOMPARE(run.progressDialog()->labelText(), text);
        // The run is cancelled before the release, so after the worker resumes the run ends
        // instead of reading every counted record.
        run.cancel();
        release.release();
        QVERIFY(done.wait(20000));
    }

    // Once every record is read a large workbook still takes a while to
    // complete: the progress dialog says so, and its Cancel still keeps the
    // old file. The worker is held with the workbook complete under its
    // temporary name.
    void cancelWhileFinishing()
    {
        QTemporaryDir out;
        const QString path = out.filePath("big.xlsx");
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("keep");
        }
        QSemaphore reached, release;
        // The hook runs once every record has been read and blocks the worker there until the test
        // releases it.
        setExportFinishingHook([&] {
            reached.release();
            release.acquire();
        });
        // Records never block, so the only place the worker stops is the finishing hook.
        ExportRecordAt records = [](qsizetype) { return fileRecord(); };
        QWidget parent;
        ExportOptions options;
        options.type = ExportType::Spreadsheet;
        ExportRun run(&parent, path, options, 2000, records, {}, 0);
        // The guard releases the worker and clears the global hook even when a check fails; on the
        // normal path it adds a second permit that nothing acquires.
        const auto releaseWorker = qScopeGuard([&] {
            release.release();
            setExportFinishingHook(nullptr);
        });
        QSignalSpy done(&run, &ExportRun::finished);
        run.start();
        QVERIFY(reached.tryAcquire(1, 20000));
        QTRY_VERIFY(run.progressDialog() != nullptr &&
                    run.progressDialog()->labelText() == "Finishing...");
        QPushButton* cancel = run.progressDialog()->findChild<QPushButton*>();
        // Cancel is still enabled during finishing.
        QVERIFY(cancel && cancel->isEnabled());
        cancel->click();
        release.release();
        QVERIFY(done.wait(20000));
        QCOMPARE(done.first().first().value<ExportResult>().status, ExportResult::Cancelled);
        QCOMPARE(readFile(path), QByteArray("keep"));
        // Only the original file is left; the temporary workbook has been removed.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"big.xlsx"});
    }

    // Removing from the list waits until the exports have read it.
    void listChangesWaitForExports()
    {
        AppFixture fx;
        TempTree tree;
        tree.file("a");
        tree.file("b");
        auto form = fx.newForm();
        appendRecord(*form, tree.path("a"));
        appendRecord(*form, tree.path("b"));
        // The model's row count is synced with the appended records so that row 0 can be selected.
        form->listModel()->syncRowCount();
        selectRows(*form, {0});
        // Setting the counter by hand makes the form treat the list as being read by one export.
        form->exportsReading = 1;
        qsizetype countWhileReading = -1;
        // The timer can only fire while DeletefromList1Click processes events as it waits. It
        // records the count and then clears the counter, which lets the deletion go on. Had the
        // deletion not waited, countWhileReading would be 1.
        QTimer::singleShot(100, [&] {
            countWhileReading = form->resultList.count();
            form->exportsReading = 0;
        });
        form->DeletefromList1Click();
        QCOMPARE(countWhileReading, qsizetype(2));
        QCOMPARE(form->resultList.count(), qsizetype(1));
    }
};

// QTEST_MAIN creates the application and runs the private slots in order; the moc include is
// needed because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(TestFormExport)
#include "tst_form_export.moc"
