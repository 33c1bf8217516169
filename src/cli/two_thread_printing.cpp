#include "cli/two_thread_printing.h"

#include "cli/copied_records.h"
#include "cli/record_printer.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

// The batches of a range of records, formatted by two threads into a few
// slots and taken out of them in order. Batch b is formatted into slot
// b % kSlots, which is free once batch b - kSlots has been taken.
class FormattedBatches {
public:
    FormattedBatches(const RecordPrinter& printer, const ResultList& results, qsizetype from,
                     qsizetype to, qsizetype batch)
        : results_(results), from_(from), to_(to), batch_(batch),
          count_((to - from + batch - 1) / batch), firstIndex_(printer.nextIndex())
    {
    }

    // The second thread: formats batches until none is left or the
    // printing was given up.
    void formatAll(RecordFormatter formatter)
    {
        CopiedRecords copied;
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return givenUp_ || next_ >= count_ || claimable(); });
            if (givenUp_ || next_ >= count_)
                return;
            formatNext(lock, formatter, copied);
        }
    }

    // The printing thread: takes the batches in order and prints them,
    // formatting one itself whenever the next to print is not ready.
    void printAll(RecordPrinter& printer)
    {
        RecordFormatter formatter = printer.formatter();
        CopiedRecords copied;
        std::string bytes;
        std::unique_lock lock(mutex_);
        while (taken_ < count_ && printer.writeError() == 0) {
            Slot& slot = slots_[taken_ % kSlots];
            if (slot.ready) {
                bytes.swap(slot.bytes);
                slot.ready = false;
                const qsizetype records =
                    std::min(to_, from_ + (taken_ + 1) * batch_) - (from_ + taken_ * batch_);
                ++taken_;
                lock.unlock();
                changed_.notify_all();
                printer.printFormatted(bytes, records);
                bytes.clear();
                lock.lock();
            } else if (next_ < count_ && claimable()) {
                formatNext(lock, formatter, copied);
            } else {
                changed_.wait(lock, [&slot] { return slot.ready; });
            }
        }
        givenUp_ = true;
        lock.unlock();
        changed_.notify_all();
    }

private:
    static constexpr qsizetype kSlots = 4;
    struct Slot {
        std::string bytes;
        bool ready = false;
    };

    bool claimable() const { return next_ < taken_ + kSlots; }

    // Claims the next batch and formats it with the lock released.
    void formatNext(std::unique_lock<std::mutex>& lock, RecordFormatter& formatter,
                    CopiedRecords& copied)
    {
        const qsizetype b = next_++;
        Slot& slot = slots_[b % kSlots];
        lock.unlock();
        const qsizetype begin = from_ + b * batch_;
        const qsizetype end = std::min(to_, begin + batch_);
        copied.copy(results_, begin, end);
        slot.bytes.clear();
        qsizetype index = firstIndex_ + (begin - from_);
        copied.forEach(
            [&](const ResultList::RawView& r) { formatter.append(slot.bytes, r, index++); });
        lock.lock();
        slot.ready = true;
        changed_.notify_all();
    }

    const ResultList& results_;
    const qsizetype from_, to_, batch_;
    const qsizetype count_; // batches
    const qsizetype firstIndex_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Slot slots_[kSlots];
    qsizetype next_ = 0;  // the next batch to format
    qsizetype taken_ = 0; // the next batch to print
    bool givenUp_ = false;
};

} // namespace

void printOnTwoThreads(RecordPrinter& printer, const ResultList& results, qsizetype from,
                       qsizetype to, qsizetype batch)
{
    if (to <= from || batch <= 0)
        return;
    FormattedBatches batches(printer, results, from, to, batch);
    std::jthread second(
        [&batches, formatter = printer.formatter()] { batches.formatAll(formatter); });
    batches.printAll(printer);
}
