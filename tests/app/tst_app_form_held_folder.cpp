// The window while a folder does not answer (a FUSE file system holds its
// listing): STOP shows "Interrupted" at once and a new search starts;
// closing the window takes it off the screen at once. Also the setting of
// the time limit per folder: the dialog, settings.ini and the search.

#include "app/app_form.h"
#include "app/folder_timeout_dialog.h"
#include "app_fixture.h"
#include "blocking_fs.h"
#include "temp_tree.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <cerrno>

namespace {

// The status must read exactly "Interrupted by user (Elapsed Time: N.NNN s)", with any number of
// whole seconds and three decimals. It is anchored at both ends, so any extra text before or after
// fails the match.
const QRegularExpression
    interruptedText(QStringLiteral(R"(^Interrupted by user \(Elapsed Time: \d+\.\d{3} s\)$)"));

// Makes two files: top.txt in the root and inner.txt inside held. A search that lists everything
// yields four records: the root, top.txt, held and held/inner.txt.
void makeTree(TempTree& tree)
{
    tree.file("top.txt", 1);
    tree.file("held/inner.txt", 2);
}

// The dialog just opened (one closed before may wait for its deletion).
FolderTimeoutDialog* openTimeoutDialog(TAppForm& form)
{
    // Triggers the menu action and returns the first child dialog that is visible. A dialog closed
    // earlier can still be a child until it is deleted, so visibility picks the new one. Returns
    // nullptr if no dialog is shown.
    form.action(QStringLiteral("FolderTimeout1"))->trigger();
    for (FolderTimeoutDialog* dialog : form.findChildren<FolderTimeoutDialog*>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

class TestAppFormHeldFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stopWhileAFolderIsHeld()
    {
        TempTree tree;
        makeTree(tree);
        // The "readdir:/held" rule stalls any listing of the held folder until release() is
        // called. The rest of the tree answers normally.
        BlockingFs fs(tree.rootBytes(), {"readdir:/held"});
        REQUIRE_BLOCKING_FS(fs);
        AppFixture fx;
        auto form = fx.newFormOn(QString::fromStdString(fs.mountPoint()));
        form->Button1->click();
        // A non-empty result means the search thread is blocked inside the held listing, so the
        // STOP that follows hits a stalled worker.
        QVERIFY(!fs.waitUntilHeld().empty());
        QElapsedTimer stopped;
        stopped.start();
        form->Button1->click(); // STOP
        // Polls for up to 5 s. Processing events lets the status panel update, and the 1 ms sleep
        // keeps the loop from spinning. The time logged afterwards is the STOP-to-status latency.
        while (!interruptedText.match(form->StatusPanel1->text()).hasMatch() &&
               stopped.elapsed() < 5000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        QVERIFY2(interruptedText.match(form->StatusPanel1->text()).hasMatch(),
                 qPrintable(form->StatusPanel1->text()));
        qInfo("STOP to \"Interrupted\" while a listing is held: %lld ms", stopped.elapsed());
        // The first search must have ended before the button can start another one.
        QVERIFY(waitForSearchEnd(*form, 5000));
        // A new search starts, and lists everything once the folder answers.
        form->Button1->click();
        // "STOP" on the button shows that the second search is running while the folder is still
        // held.
        QCOMPARE(form->Button1->text(), QStringLiteral("STOP"));
        // Unblocking the listing lets the second search list all four records.
        fs.release();
        QVERIFY(waitForSearchEnd(*form));
        QCOMPARE(form->resultList.count(), 4);
    }

    void closingWhileAFolderIsHeld()
    {
        TempTree tree;
        makeTree(tree);
        BlockingFs fs(tree.rootBytes(), {"readdir:/held"});
        REQUIRE_BLOCKING_FS(fs);
        AppFixture fx;
        auto form = fx.newFormOn(QString::fromStdString(fs.mountPoint()));
        // The form is shown so that closing it produces a Hide event for the filter to time.
        form->show();
        form->Button1->click();
        QVERIFY(!fs.waitUntilHeld().empty());
        QElapsedTimer closing;
        closing.start();
        // -1 means no Hide event has been seen yet.
        qint64 hidden = -1;
        struct HideWatch : QObject {
            QElapsedTimer* clock;
            qint64* at;
            bool eventFilter(QObject*, QEvent* event) override
            {
                // Only the first Hide is recorded. Returning false passes every event on to the
                // form.
                if (event->type() == QEvent::Hide && *at < 0)
                    *at = clock->elapsed();
                return false;
            }
        } watch;
        watch.clock = &closing;
        watch.at = &hidden;
        form->installEventFilter(&watch);
        // close() must be accepted without waiting for the held listing. The folder is never
        // released in this test.
        QVERIFY(form->close());
        const qint64 ms = closing.elapsed();
        form->removeEventFilter(&watch);
        QVERIFY(!form->isVisible());
        // Closing also ends the search, even though its listing is still blocked.
        QVERIFY(!form->searchRunning());
        qInfo("closing the window while a listing is held: hidden after %lld ms, closed after "
              "%lld ms",
              hidden, ms);
        QVERIFY(ms < 5000);
    }

    void timeLimitSetStoredAndApplied()
    {
        TempTree tree;
        makeTree(tree);
        BlockingFs fs(tree.rootBytes(), {"readdir:/held"});
        REQUIRE_BLOCKING_FS(fs);
        const QString root = QString::fromStdString(fs.mountPoint());
        AppFixture fx;
        {
            // This form lives in its own scope, so it is gone before the second form reads the
            // stored setting.
            auto form = fx.newForm();
            FolderTimeoutDialog* dialog = openTimeoutDialog(*form);
            QVERIFY(dialog);
            QVERIFY(dialog->isModal());
            // 30 s is the value shown when nothing is stored.
            QCOMPARE(dialog->secondsBox->value(), 30);
            dialog->secondsBox->setValue(5);
            dialog->buttons->button(QDialogButtonBox::Cancel)->click();
            // After Cancel, the 5 typed in is not written: either settings.ini does not exist or
            // it has no FolderTimeout entry.
            QVERIFY(!fx.settingsExist() || fx.storedValue("FolderTimeout").isNull());
            dialog = openTimeoutDialog(*form);
            QCOMPARE(dialog->secondsBox->value(), 30);
            dialog->secondsBox->setValue(1);
            dialog->buttons->button(QDialogButtonBox::Ok)->click();
            // Ok stores the value as the text "1".
            QCOMPARE(fx.storedValue("FolderTimeout"), QStringLiteral("1"));
        }
        // Read back, and applied: the held folder is given up after 1 s.
        auto form = fx.newFormOn(root);
        QCOMPARE(openTimeoutDialog(*form)->secondsBox->value(), 1);
        // The dialog is closed before searching. The new form has only this one dialog, so
        // findChild finds it.
        form->findChild<FolderTimeoutDialog*>()->close();
        form->Button1->click();
        // The default wait is enough because the held folder is given up after 1 s.
        QVERIFY(waitForSearchEnd(*form));
        QCOMPARE(form->resultList.count(), 2); // the start folder and top.txt
        fs.release();
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test function.
QTEST_MAIN(TestAppFormHeldFolder)
#include "tst_app_form_held_folder.moc"
