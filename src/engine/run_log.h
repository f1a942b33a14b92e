// The run log as the engine sees it: an ordered list of lines where a line can be added
// and the last one read or replaced. The window shows it; an unattended run also saves it.
#pragma once

#include <string>
#include <vector>

namespace qm::engine {

class RunLog {
public:
    virtual ~RunLog() = default;
    // An empty text adds a blank line.
    virtual void append(const std::string& line) = 0;
    virtual std::string last() const = 0;
    virtual void replaceLast(const std::string& line) = 0;
};

// A log that keeps its lines: a table's block of a parallel run, the batch runner's log.
class LogLines : public RunLog {
public:
    void append(const std::string& line) override { lines.push_back(line); }
    std::string last() const override { return lines.empty() ? std::string() : lines.back(); }
    void replaceLast(const std::string& line) override {
        if (lines.empty())
            lines.push_back(line);
        else
            lines.back() = line;
    }

    std::vector<std::string> lines;
};

}  // namespace qm::engine
