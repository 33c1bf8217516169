// The channel between worker threads and the interface thread: steps run on
// the interface thread in the order they were handed over, whether the
// event loop or a waiting interface thread takes them.

#include "session/ui_call_channel.h"

#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

class TestUiCallChannel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stepsRunInOrderOnInterfaceThread_data();
    void stepsRunInOrderOnInterfaceThread();
    void destroyedWithStepsPending();
};

void TestUiCallChannel::stepsRunInOrderOnInterfaceThread_data()
{
    QTest::addColumn<bool>("eventLoop");
    QTest::newRow("event loop") << true;
    QTest::newRow("serveUntil") << false;
}

void TestUiCallChannel::stepsRunInOrderOnInterfaceThread()
{
    QFETCH(bool, eventLoop);
    UiCallChannel channel;
    QThread* const interfaceThread = QThread::currentThread();
    std::vector<int> order; // interface thread only
    bool allOnInterfaceThread = true;
    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            auto step = [&, i] {
                order.push_back(i);
                allOnInterfaceThread &= QThread::currentThread() == interfaceThread;
            };
            // Every fifth step waits until it has run.
            if (i % 5 == 0)
                channel.runAndWait(step);
            else
                channel.post(step);
        }
        workerDone = true;
        channel.notify();
    });
    if (eventLoop)
        QVERIFY(QTest::qWaitFor([&] { return workerDone.load(); }, 10000));
    else
        channel.serveUntil([&] { return workerDone.load(); });
    worker.join();
    channel.servePending();
    QCOMPARE(order.size(), size_t(50));
    for (int i = 0; i < 50; ++i)
        QCOMPARE(order[size_t(i)], i);
    QVERIFY(allOnInterfaceThread);
}

void TestUiCallChannel::destroyedWithStepsPending()
{
    int ran = 0;
    {
        UiCallChannel channel;
        std::thread worker([&] { channel.post([&ran] { ++ran; }); });
        worker.join();
    }
    // The wake-up event went with the channel; the step never runs.
    QCoreApplication::processEvents();
    QCOMPARE(ran, 0);
}

QTEST_GUILESS_MAIN(TestUiCallChannel)
#include "tst_ui_call_channel.moc"
