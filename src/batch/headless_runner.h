// The headless runner: the same unattended conversion as the window program, for servers
// and schedulers. No window and no Qt: questions are answered No, messages and errors go
// to the error stream, the run log streams to the output as its lines are completed. What
// the log alone says about a run that could not start (a settings file that cannot be
// loaded) or that ended with failed tables (the closing line) goes to the error stream too.
//
// Exit status: 0 every table converted; 1 the run took place but a table failed (or an
// error ended it); 2 the run could not start (settings file, connection, table list).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "db/driver.h"
#include "platform/services.h"

namespace qm::batch {

enum ExitStatus { kAllConverted = 0, kTableFailed = 1, kNotStarted = 2, kRowsSetAside = 3 };

// Runs the unattended conversion of `args.front()` (a settings file). `interruptRequested`
// is polled during the run: once it answers true, the run stops as after a confirmed
// Stop, still writes its closing lines and the log file, and the status is 1.
// With `liveProgress` (standard error is a terminal) a live line shows the table in
// progress on `err` (see live_progress.h), unless the arguments say --quiet; it is cut to
// the width `terminalColumns` gives each time it is drawn.
int runHeadless(const std::vector<std::string>& args, platform::Services& services,
                db::ConnectionFactory& connections, std::ostream& out, std::ostream& err,
                std::function<bool()> interruptRequested = {}, bool liveProgress = false,
                std::function<int()> terminalColumns = {});

// The text --help prints.
std::string headlessUsage();

}  // namespace qm::batch
