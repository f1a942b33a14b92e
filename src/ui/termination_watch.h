// Delivers SIGINT and SIGTERM to the window program's event loop: the signal handler only
// writes a byte to a socket, and the loop calls `onSignal` when the byte arrives.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace qm::ui {

class TerminationWatch : public QObject {
public:
    explicit TerminationWatch(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationWatch() override;
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

private:
    void drain();

    std::function<void()> onSignal_;
    int fds_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace qm::ui
