/*
 * Turns SIGTERM and SIGINT into a call on the UI thread through a pipe: the handler writes one
 * byte to its non-blocking write end, a socket notifier on the read end drains it and runs the
 * callback, and the destructor restores the earlier handlers before closing both ends.
 */
#include "runtime/qt/TerminationSignal.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace imagesaver {

namespace {

int gPipe[2] = {-1, -1};
struct sigaction gOldTerm, gOldInt;

void OnSignal(int) {
    // The write can change errno, so it is restored for the code the signal interrupted.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignal::TerminationSignal(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        // Reading until empty makes several quick signals give one callback and keeps the notifier
        // from firing again at once.
        while (::read(gPipe[0], buffer, sizeof buffer) > 0) {
        }
        if (onSignal_) onSignal_();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &gOldTerm);
    sigaction(SIGINT, &action, &gOldInt);
}

TerminationSignal::~TerminationSignal() {
    // The pipe failed to open, so no handlers were installed and there is nothing to restore.
    if (gPipe[0] < 0) return;
    sigaction(SIGTERM, &gOldTerm, nullptr);
    sigaction(SIGINT, &gOldInt, nullptr);
    notifier_.reset();
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

} // namespace imagesaver
