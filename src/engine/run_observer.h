// What a conversion run reports to, and asks of, whoever started it: the window or the
// batch runner's terminal.
//
// The run calls it on the thread that started the run only.
#pragma once

#include "engine/run_log.h"

namespace qm::engine {

class RunObserver {
public:
    virtual ~RunObserver() = default;
    // The run's log. Lines are added as the steps go; the last line is replaced while it
    // is a progress line ("Insert table T 500 Rows ", "Running 3 tables: ...").
    virtual RunLog& log() = 0;
    // Lets a window repaint and handle the clicks that are waiting (its Stop button).
    virtual void pumpEvents() {}
    // A confirmed Stop: the tables not begun are not begun, and the run ends without its
    // closing lines.
    virtual bool stopRequested() = 0;
    // The program was asked to end: the run stops like a Stop but still writes its
    // closing lines, counting the tables not begun as not converted.
    virtual bool interruptRequested() = 0;
};

}  // namespace qm::engine
