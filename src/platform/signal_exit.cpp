#include "platform/signal_exit.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace platform {
namespace {

// The registered paths. A slot's string is freed only once no handler can
// be reading it: clear() takes the pointer out first, then waits while a
// handler runs (which ends the process anyway).
constexpr int kSlots = 64;
std::atomic<char*> slots[kSlots];
std::atomic<int> handlersRunning{0};

void removeAndExit(int signal)
{
    handlersRunning.fetch_add(1);
    for (std::atomic<char*>& slot : slots) {
        if (const char* path = slot.load())
            ::unlink(path);
    }
    ::_exit(128 + signal);
}

} // namespace

void RemovedOnSignal::set(const std::string& path)
{
    clear();
    char* copy = ::strdup(path.c_str());
    if (!copy)
        return;
    for (int i = 0; i < kSlots; ++i) {
        char* expected = nullptr;
        if (slots[i].compare_exchange_strong(expected, copy)) {
            slot_ = i;
            return;
        }
    }
    std::free(copy); // more files at once than slots: this one is left
}

void RemovedOnSignal::clear()
{
    if (slot_ < 0)
        return;
    char* path = slots[slot_].exchange(nullptr);
    slot_ = -1;
    while (handlersRunning.load() != 0)
        sched_yield();
    std::free(path);
}

void exitOnSignals(std::initializer_list<int> signals)
{
    for (const int signal : signals)
        catchSignal(signal, removeAndExit);
}

void catchSignal(int signal, void (*handler)(int))
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART
    ::sigaction(signal, &action, nullptr);
}

void announceAndAwaitSignal(const char* text, std::initializer_list<int> signals)
{
    sigset_t awaited;
    sigemptyset(&awaited);
    for (const int signal : signals)
        sigaddset(&awaited, signal);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &awaited, &before);
    const std::string line = std::string(text) + '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    sigsuspend(&before);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

} // namespace platform
