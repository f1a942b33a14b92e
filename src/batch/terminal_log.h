// The batch runner's terminal: the run log kept whole for the log file and streamed to the
// output as its lines are completed, the live progress line on the error stream, and the
// observer the engine's run reports to.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "batch/live_progress.h"
#include "engine/run_log.h"
#include "engine/run_observer.h"

namespace qm::batch {

// The last line may still change (a progress line), so it is printed only when the next
// one comes or the run is over.
class TerminalLog : public engine::LogLines {
public:
    TerminalLog(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    void showLiveProgress(LiveProgress::Estimate estimate, LiveProgress::Columns columns);
    // Prints the lines that can no longer change (with `all`, the last one too) and
    // redraws the live line below them.
    void flush(bool all);
    // Messages and errors go to the error stream, never over the live line.
    void message(const std::string& text);

private:
    std::ostream& out_;
    std::ostream& err_;
    size_t printed_ = 0;
    std::optional<LiveProgress> live_;
};

class TerminalObserver : public engine::RunObserver {
public:
    TerminalObserver(TerminalLog& log, std::function<bool()> interruptRequested)
        : log_(log), interruptRequested_(std::move(interruptRequested)) {}
    engine::RunLog& log() override { return log_; }
    void pumpEvents() override { log_.flush(false); }
    bool stopRequested() override { return false; }  // nobody is there to press Stop
    // Once asked, the run stays asked.
    bool interruptRequested() override;

private:
    TerminalLog& log_;
    std::function<bool()> interruptRequested_;
    bool interrupted_ = false;
};

}  // namespace qm::batch
