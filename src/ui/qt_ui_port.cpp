/*
 * Carries out the shell's requests for message boxes, modal forms, timers and event processing
 * with Qt. The windows are held as guarded pointers that may be null, so each use tests them
 * first. Dialogs take a visible window as parent, and the main window is redrawn from the model
 * after a modal form or a timer has run.
 */
#include "ui/qt_ui_port.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include "shell/error_display.h"
#include "shell/wizard_layout.h"
#include "ui/qt_text.h"
#include "ui/save_dialog.h"

namespace qm::ui {

namespace {

// Message texts are shown as they are: a server's message that looks like markup must not
// be rendered as markup.
int runMessageBox(QWidget* parent, QMessageBox::Icon icon, const std::string& caption,
                  const std::string& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, toQt(caption), messageText(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

}  // namespace

// The table options come before the builder and the builder before the main window, so a box
// opened over a modal form belongs to that form.
QWidget* QtUiPort::dialogParent() const {
    if (options_ && options_->isVisible())
        return options_;
    if (builder_ && builder_->isVisible())
        return builder_;
    if (main_ && main_->isVisible())
        return main_;
    return nullptr;
}

void QtUiPort::syncMainWindow() {
    if (main_)
        main_->sync();
}

bool QtUiPort::askYesNo(const std::string& text, const std::string& caption) {
    // Esc or the close box counts as No, giving false.
    return runMessageBox(dialogParent(), QMessageBox::NoIcon, caption, text,
                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtUiPort::showMessage(const std::string& text) {
    runMessageBox(dialogParent(), QMessageBox::NoIcon, shell::kApplicationTitle, text,
                  QMessageBox::Ok);
}

void QtUiPort::showError(const std::string& text) {
    runMessageBox(dialogParent(), QMessageBox::Critical, shell::kApplicationTitle, text,
                  QMessageBox::Ok);
}

void QtUiPort::processPendingEvents() {
    // Syncing first lets the events processed next paint the new state. User input is delivered
    // too, so handlers may run before this returns.
    syncMainWindow();
    QCoreApplication::processEvents();
}

void QtUiPort::closeMainWindow() {
    closeRequested_ = true;
    if (main_)
        main_->close();
}

void QtUiPort::startTimer(int ms, std::function<void()> onTimeout) {
    // Qt drops the timer if its context is destroyed first; this port must still exist when it
    // fires.
    QObject* context = main_ ? static_cast<QObject*>(main_.data()) : QCoreApplication::instance();
    QTimer::singleShot(ms, context, [this, onTimeout = std::move(onTimeout)] {
        // Nothing may leave a timer into the event loop; what it changed is then drawn.
        shell::runGuarded(*this, onTimeout);
        syncMainWindow();
    });
}

std::optional<std::string> QtUiPort::runSaveDialog(const std::string& defaultSuffix,
                                                   const std::string& filter) {
    // Without `ui::` the name would find this two-argument member instead.
    return ui::runSaveDialog(dialogParent(), defaultSuffix, filter);
}

namespace {

void runModal(BuilderWindow* window) {
    if (window != nullptr) {
        window->sync();
        // Blocks until the form closes, for instance through closeModal's reject().
        window->exec();
    }
}

void closeModal(BuilderWindow* window) {
    if (window != nullptr && window->isVisible())
        window->reject();
}

}  // namespace

void QtUiPort::showBuilderModal() {
    runModal(builder_);
    syncMainWindow();
}

void QtUiPort::closeBuilder() {
    closeModal(builder_);
}

void QtUiPort::showTableOptionsModal() {
    runModal(options_);
    syncMainWindow();
}

void QtUiPort::closeTableOptions() {
    closeModal(options_);
}

}  // namespace qm::ui
