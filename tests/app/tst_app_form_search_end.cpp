// The end of a search from the window: a Start or a STOP that comes while
// the worker is ending. The worker is held at the exact point with the
// search run's hook, so each race happens every time.

#include "app/app_form.h"
#include "app/result_list_model.h"
#include "app_fixture.h"
#include "search/result_list.h"
#include "session/search_run.h"
#include "temp_tree.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

const QRegularExpression
    finishedText(QStringLiteral(R"(^Finished \(Elapsed Time: \d+\.\d{3} s\)$)"));

// Lets a worker have a button clicked on the interface thread and wait until
// it was. The request crosses the threads under a standard mutex, which the
// race checker follows (a post through Qt's event queue it cannot); the
// interface thread picks it up with a timer of its own.
class ClickRelay {
public:
    ClickRelay()
    {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { serve(); });
        timer_.start();
    }

    // On the worker: returns once the button was clicked.
    void click(QPushButton* button)
    {
        std::unique_lock lock(mutex_);
        pending_ = button;
        clicked_.wait(lock, [this] { return pending_ == nullptr; });
    }

private:
    void serve()
    {
        QPushButton* button = nullptr;
        {
            std::lock_guard lock(mutex_);
            button = pending_;
        }
        if (!button)
            return;
        button->click();
        {
            std::lock_guard lock(mutex_);
            pending_ = nullptr;
        }
        clicked_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable clicked_;
    QPushButton* pending_ = nullptr;
    QTimer timer_;
};

// The window after a search that ran to its end over `items` records.
void verifyFinished(TAppForm& form, qsizetype items)
{
    QVERIFY2(finishedText.match(form.StatusPanel1->text()).hasMatch(),
             qPrintable(form.StatusPanel1->text()));
    QCOMPARE(form.StatusPanel2->text(), itemCountText(items, form.formats));
    QCOMPARE(form.Button1->text(), QStringLiteral("Start"));
    QVERIFY(form.Button2->isEnabled());
    QVERIFY(form.CheckBox1->isEnabled());
    QVERIFY(form.BitBtn1->isEnabled());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

} // namespace

class TestAppFormSearchEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void startWhileLastWorkerEnds();
    void stopAfterLastCheckShowsFinished();
};

void TestAppFormSearchEnd::cleanup()
{
    SearchRun::setWorkerHook({});
}

void TestAppFormSearchEnd::startWhileLastWorkerEnds()
{
    TempTree tree;
    tree.file("only.txt", 3);
    ClickRelay relay;
    AppFixture fx;
    auto form = fx.newForm();
    form->AddMyFolder(tree.root());
    form->SelectedFolder = tree.root();

    // Once per round, Start is clicked after the finish step has restored
    // the window and before the worker was joined.
    std::atomic<bool> armed{false};
    std::atomic<int> finishes{0};
    TAppForm* window = form.get();
    SearchRun::setWorkerHook([&armed, &finishes, &relay, window](SearchRun::WorkerPoint point) {
        if (point != SearchRun::WorkerPoint::AfterFinish)
            return;
        ++finishes;
        if (armed.exchange(false))
            relay.click(window->Button1);
    });

    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        armed = true;
        const int before = finishes.load();
        form->Button1->click();
        // Both searches run to their end, and the window says so.
        QVERIFY2(QTest::qWaitFor([&] { return finishes.load() == before + 2; }, 10000),
                 qPrintable(QStringLiteral("round %1: the second search never ran").arg(round)));
        QVERIFY(waitForSearchEnd(*form, 10000));
        QVERIFY(!armed.load());
        verifyFinished(*form, 2);
        QCOMPARE(form->listModel()->rowCount(), 2);
    }
    QVERIFY(fx.messages.isEmpty());
}

void TestAppFormSearchEnd::stopAfterLastCheckShowsFinished()
{
    TempTree tree;
    tree.file("a.txt", 1);
    tree.file("sub/b.txt", 2);
    ClickRelay relay;
    AppFixture fx;
    auto form = fx.newForm();
    form->AddMyFolder(tree.root());
    form->SelectedFolder = tree.root();

    // STOP is clicked once the worker has looked at the stop request for
    // the last time: the walk is complete, and the window must say so.
    TAppForm* window = form.get();
    SearchRun::setWorkerHook([&relay, window](SearchRun::WorkerPoint point) {
        if (point == SearchRun::WorkerPoint::BeforeFinish)
            relay.click(window->Button1);
    });
    form->Button1->click();
    QVERIFY(waitForSearchEnd(*form));
    QVERIFY(form->StopRequested.load());
    verifyFinished(*form, 4);
    QCOMPARE(form->listModel()->rowCount(), 4);
}

QTEST_MAIN(TestAppFormSearchEnd)
#include "tst_app_form_search_end.moc"
