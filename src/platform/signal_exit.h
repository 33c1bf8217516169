#pragma once

#include <initializer_list>
#include <string>

namespace platform {

// A file that must not outlive the process when a signal ends it (a
// temporary file not yet renamed into place): while set, the handler of
// exitOnSignals removes it. Any thread may set and clear its own; the
// handler may run at any moment meanwhile.
class RemovedOnSignal {
public:
    RemovedOnSignal() = default;
    ~RemovedOnSignal() { clear(); }
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

    // Registers the path (a copy is kept); replaces an earlier one.
    void set(const std::string& path);
    // The path is no longer removed.
    void clear();

private:
    int slot_ = -1;
};

// Each of the signals removes every file set in a RemovedOnSignal and ends
// the process at once with the status 128 + the signal's number.
void exitOnSignals(std::initializer_list<int> signals);

// Runs handler for the signal. A system call that the signal interrupts is
// not restarted but fails with EINTR, so that a call that may wait for good
// (opening a FIFO that no reader opens) ends.
void catchSignal(int signal, void (*handler)(int));

// For tests of signals: writes text and a newline to standard error and
// waits until one of the signals is handled. A signal sent once the text is
// out is never missed.
void announceAndAwaitSignal(const char* text, std::initializer_list<int> signals);

} // namespace platform
