#include "ui/termination_watch.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/termination_signals.h"

namespace qm::ui {

TerminationWatch::TerminationWatch(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_) != 0) {
        // Without the socket the flag alone still stops a run at its next check.
        platform::watchTerminationSignals();
        return;
    }
    ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    ::fcntl(fds_[1], F_SETFL, O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(fds_[1], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { drain(); });
    platform::watchTerminationSignals(fds_[0]);
}

TerminationWatch::~TerminationWatch() {
    platform::watchTerminationSignals();  // no more bytes into a socket about to close
    notifier_.reset();
    for (int fd : fds_) {
        if (fd >= 0)
            ::close(fd);
    }
}

void TerminationWatch::drain() {
    char buffer[64];
    while (::read(fds_[1], buffer, sizeof buffer) > 0) {
    }
    if (onSignal_)
        onSignal_();
}

}  // namespace qm::ui
