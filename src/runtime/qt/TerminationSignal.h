#pragma once

// SIGTERM and SIGINT end the saver through the event loop (a screen-saver daemon or the shell
// sends them): the handler only writes a byte to a pipe, and a socket notifier hands it to the
// UI thread, where the window closes as for any exit.

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace imagesaver {

class TerminationSignal : public QObject {
public:
    // onSignal runs on the UI thread. One instance at a time.
    explicit TerminationSignal(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignal() override;

private:
    std::function<void()> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace imagesaver
