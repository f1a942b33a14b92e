/*
 * Prints finished log lines to one stream and keeps messages and the live line on another, erasing
 * the live line before new text appears.
 */
#include "batch/terminal_log.h"

#include <ostream>

namespace qm::batch {

namespace {
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r')
            c = '\n';
    }
    return text;
}
}  // namespace

void TerminalLog::showLiveProgress(LiveProgress::Estimate estimate, LiveProgress::Columns columns) {
    live_.emplace(err_, std::move(estimate), std::move(columns));
}

void TerminalLog::flush(bool all) {
    // The last line may still change, so it waits until `all` is set: of 5 lines, 4 are printed.
    // The empty case keeps size() - 1 from wrapping.
    const size_t complete = all ? lines.size() : (lines.empty() ? 0 : lines.size() - 1);
    if (live_ && (printed_ < complete || all))
        live_->clear();
    for (; printed_ < complete; ++printed_)
        out_ << lines[printed_] << '\n';
    out_.flush();
    if (!all && live_ && !lines.empty())
        live_->update(lines.back());
}

void TerminalLog::message(const std::string& text) {
    if (live_)
        live_->clear();
    err_ << oneLine(text) << '\n';
}

bool TerminalObserver::interruptRequested() {
    // Once true it stays true, and the callback is not asked again.
    interrupted_ = interrupted_ || (interruptRequested_ && interruptRequested_());
    return interrupted_;
}

}  // namespace qm::batch
