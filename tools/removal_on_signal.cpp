/*
 * Keeps a fixed table of temporary-file paths that a handler for SIGINT, SIGTERM, SIGHUP and
 * SIGPIPE unlinks before raising the signal again with its default action. RemovalOnSignal claims
 * a slot under a mutex when constructed, installing the handlers once, and frees the slot when
 * destroyed. InterruptionsHeld blocks the same signals on the calling thread for its lifetime and
 * then restores the previous mask.
 */
#include "tools/removal_on_signal.h"

#include "tools/tool_error.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace Norvane::Lumis::Scanning::Tool {

namespace {

constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// A slot's path is written before the slot is marked in use and read by the handler only while it is,
// so the handler never sees a half-written name. Lock-free atomics are safe to read in a handler.
struct Slot {
    std::atomic<bool> inUse{false};
    char path[PATH_MAX];
};

std::array<Slot, 8> slots;
std::mutex claiming;

extern "C" void RemoveAndResignal(int number) {
    for (Slot& slot : slots)
        if (slot.inUse.load())
            unlink(slot.path);
    // SIG_DFL is restored before raise, so the raised signal takes its default action instead of
    // entering this handler again.
    std::signal(number, SIG_DFL);
    std::raise(number);
}

sigset_t Interruptions() {
    sigset_t set;
    sigemptyset(&set);
    for (const int number : kInterruptions)
        sigaddset(&set, number);
    return set;
}

void InstallHandlers() {
    struct sigaction action {};
    action.sa_handler = RemoveAndResignal;
    // The mask keeps the other listed signals from interrupting the handler while it unlinks.
    action.sa_mask = Interruptions();
    for (const int number : kInterruptions)
        sigaction(number, &action, nullptr);
}

int Claim(const std::string& path) {
    static std::once_flag installed;
    // The handlers are installed by the first claim only; later claims skip this.
    std::call_once(installed, InstallHandlers);
    if (path.size() >= PATH_MAX)
        throw ToolError(path + ": the temporary file's path is too long");
    const std::lock_guard lock(claiming);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].inUse.load())
            continue;
        // The terminating null is copied too; the size check above keeps the copy within PATH_MAX.
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].inUse.store(true);
        return static_cast<int>(i);
    }
    throw ToolError(path + ": too many temporary files at once");
}

} // namespace

RemovalOnSignal::RemovalOnSignal(const std::string& path) : slot_(Claim(path)) {}

RemovalOnSignal::~RemovalOnSignal() {
    slots[static_cast<std::size_t>(slot_)].inUse.store(false);
}

InterruptionsHeld::InterruptionsHeld() {
    const sigset_t held = Interruptions();
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

InterruptionsHeld::~InterruptionsHeld() {
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace Norvane::Lumis::Scanning::Tool
