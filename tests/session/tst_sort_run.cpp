// A column sort on its worker without a window: the result reaches the
// interface thread through the channel, is dropped when its list was
// cleared or its owner is gone, and any failure of the computation comes
// back as an error instead of ending the program.

#include "platform/format_settings.h"
#include "search/result_list.h"
#include "session/sort_run.h"
#include "session/ui_call_channel.h"
#include "worker_gate.h"

#include <QStringList>
#include <QTest>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

// Lets the QTest data column in otherFailuresAreReported_data hold a std::function<void()>.
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// Puts each name under "/t/"; nameOffset 3 skips that prefix. For example, "c" becomes "/t/c" with
// length16 4.
void appendFiles(ResultList& list, const QStringList& names)
{
    for (const QString& name : names) {
        const std::string path = "/t/" + name.toStdString();
        NewRecord record;
        record.fullPath = path;
        record.nameOffset = 3;
        record.length16 = uint32_t(path.size());
        // Every record has the same size, so the only difference between records is the name.
        record.size = 1;
        list.append(record);
    }
}

// Reads the names in the list's current order, for comparing after applyGathered.
QStringList namesOf(const ResultList& list)
{
    QStringList names;
    for (qsizetype i = 0; i < list.count(); ++i)
        names << list.nameAt(i);
    return names;
}

// What one sort delivered.
struct Delivery {
    // Counts calls to the receiver; the tests wait on it and check it to prove that a result was
    // or was not delivered.
    int count = 0;
    ResultList::GatheredOrder sorted;
    std::optional<SearchError> error;

    // The callback captures this, so the Delivery must outlive any pending call;
    // destructionWhileResultPending declares it outside the run's scope for that reason.
    SortRun::Done receiver()
    {
        return [this](ResultList::GatheredOrder order, std::optional<SearchError> e) {
            ++count;
            sorted = std::move(order);
            error = std::move(e);
        };
    }
};

} // namespace

class TestSortRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void sortReachesInterfaceThread();
    void resultAfterListClearedIsDropped();
    void startWhileRunningIsRefused();
    void otherFailuresAreReported_data();
    void otherFailuresAreReported();
    void destructionWhileResultPending();

private:
    const platform::ProcessFormatSettings formats_ =
        platform::ProcessFormatSettings::unitedStatesEnglish();
};

void TestSortRun::cleanup()
{
    // The worker hook is static, so it is cleared after every test; a hook left set would keep
    // references to the finished test's gates.
    SortRun::setWorkerHook({});
}

void TestSortRun::sortReachesInterfaceThread()
{
    ResultList list(formats_);
    appendFiles(list, {"c", "a", "b"});
    UiCallChannel channel;
    SortRun run(list, QLatin1Char(','), channel);
    Delivery delivery;
    QVERIFY(run.start(0, false, delivery.receiver()));
    // The receiver is only called while this thread serves the channel, so the test serves it
    // until the count changes.
    channel.serveUntil([&] { return delivery.count > 0; });
    QVERIFY(!run.isRunning());
    QVERIFY(!delivery.error);
    QVERIFY(delivery.sorted.isValid());
    list.applyGathered(std::move(delivery.sorted));
    QCOMPARE(namesOf(list), QStringList({"a", "b", "c"}));
}

void TestSortRun::resultAfterListClearedIsDropped()
{
    ResultList list(formats_);
    appendFiles(list, {"c", "a", "b"});
    UiCallChannel channel;
    SortRun run(list, QLatin1Char(','), channel);
    WorkerGate gate;
    // Holds the worker after sorting and before it hands its result over.
    SortRun::setWorkerHook([&gate](SortRun::WorkerPoint point) {
        if (point == SortRun::WorkerPoint::AfterSort)
            gate.arriveAndWait();
    });
    Delivery delivery;
    QVERIFY(run.start(0, false, delivery.receiver()));
    QVERIFY(gate.waitArrived());
    // A new search empties the list and fills it again before the result
    // of the old sort arrives.
    list.clear();
    // After listCleared, the result of the old sort is still delivered, but as an invalid order
    // that leaves the new contents z, y, x as they are.
    run.listCleared();
    appendFiles(list, {"z", "y", "x"});
    gate.release();
    channel.serveUntil([&] { return delivery.count > 0; });
    QVERIFY(!delivery.error);
    QVERIFY(!delivery.sorted.isValid());
    list.applyGathered(std::move(delivery.sorted));
    QCOMPARE(namesOf(list), QStringList({"z", "y", "x"}));
}

void TestSortRun::startWhileRunningIsRefused()
{
    ResultList list(formats_);
    appendFiles(list, {"b", "a"});
    UiCallChannel channel;
    SortRun run(list, QLatin1Char(','), channel);
    WorkerGate gate;
    SortRun::setWorkerHook([&gate](SortRun::WorkerPoint point) {
        if (point == SortRun::WorkerPoint::AfterSort)
            gate.arriveAndWait();
    });
    Delivery first;
    Delivery second;
    QVERIFY(run.start(0, false, first.receiver()));
    QVERIFY(gate.waitArrived());
    // A second start is refused while the first result is pending, even with a different second
    // argument. Its receiver is never called, which servePending below confirms.
    QVERIFY(!run.start(0, true, second.receiver()));
    gate.release();
    channel.serveUntil([&] { return first.count > 0; });
    channel.servePending();
    QCOMPARE(first.count, 1);
    QCOMPARE(second.count, 0);
    list.applyGathered(std::move(first.sorted));
    QCOMPARE(namesOf(list), QStringList({"a", "b"}));

    // Once the result was delivered, the next sort starts.
    SortRun::setWorkerHook({});
    // Now accepted. With true, the list a, b comes back as b, a.
    QVERIFY(run.start(0, true, second.receiver()));
    channel.serveUntil([&] { return second.count > 0; });
    list.applyGathered(std::move(second.sorted));
    QCOMPARE(namesOf(list), QStringList({"b", "a"}));
}

void TestSortRun::otherFailuresAreReported_data()
{
    // Thrown from the worker hook before the sort; the expected message is the text the exception
    // carries.
    QTest::addColumn<std::function<void()>>("fail");
    QTest::addColumn<QString>("message");
    QTest::newRow("runtime error")
        << std::function<void()>([] { throw std::runtime_error("disk on fire"); })
        << QStringLiteral("disk on fire");
    QTest::newRow("out of memory") << std::function<void()>([] { throw std::bad_alloc(); })
                                   << QString::fromLocal8Bit(std::bad_alloc().what());
}

void TestSortRun::otherFailuresAreReported()
{
    QFETCH(std::function<void()>, fail);
    QFETCH(QString, message);
    ResultList list(formats_);
    appendFiles(list, {"b", "a"});
    UiCallChannel channel;
    SortRun run(list, QLatin1Char(','), channel);
    SortRun::setWorkerHook([fail](SortRun::WorkerPoint point) {
        if (point == SortRun::WorkerPoint::BeforeSort)
            fail();
    });
    Delivery delivery;
    QVERIFY(run.start(0, false, delivery.receiver()));
    channel.serveUntil([&] { return delivery.count > 0; });
    QVERIFY(delivery.error);
    QCOMPARE(delivery.error->message(), message);
    // A failed sort delivers an invalid order, and applying it leaves b, a unchanged.
    QVERIFY(!delivery.sorted.isValid());
    list.applyGathered(std::move(delivery.sorted));
    QCOMPARE(namesOf(list), QStringList({"b", "a"}));
}

void TestSortRun::destructionWhileResultPending()
{
    ResultList list(formats_);
    appendFiles(list, {"b", "a"});
    UiCallChannel channel;
    Delivery delivery;
    {
        // The run is destroyed as this scope ends. The worker's result is then already queued in
        // the channel.
        SortRun run(list, QLatin1Char(','), channel);
        QVERIFY(run.start(0, false, delivery.receiver()));
        // The destructor waits for the worker, which hands its result over
        // before it ends: the step is pending in the channel now.
    }
    // Serving the channel after the run is gone does not call the receiver, and the list keeps its
    // order.
    channel.servePending();
    QCoreApplication::processEvents();
    QCOMPARE(delivery.count, 0);
    QCOMPARE(namesOf(list), QStringList({"b", "a"}));
}

QTEST_GUILESS_MAIN(TestSortRun)
#include "tst_sort_run.moc"
