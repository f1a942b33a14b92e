// The run log as the engine sees it: an ordered list of lines where a line can be added
// and the last one read or replaced. The window shows it; an unattended run also saves it.
#pragma once

#include <string>

namespace qm::engine {

class RunLog {
public:
    virtual ~RunLog() = default;
    // An empty text adds a blank line.
    virtual void append(const std::string& line) = 0;
    virtual std::string last() const = 0;
    virtual void replaceLast(const std::string& line) = 0;
};

}  // namespace qm::engine
