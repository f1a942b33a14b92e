// Answers a modal window from inside its own event loop: a message box or dialog that
// nobody answers would block the test for ever.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

namespace qm::test {

class ModalAnswerer {
public:
    // As soon as a modal window is up, `answer` runs once with it; the answer must close it.
    explicit ModalAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr)
                return;
            timer_.stop();
            answered_ = true;
            answer_(modal);
        });
        timer_.start();
    }

    bool answered() const { return answered_; }

private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    bool answered_ = false;
};

}  // namespace qm::test
