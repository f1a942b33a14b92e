// Errors of the whole program.
//
// Every failure travels as an exception carrying the message a user will read. The UI
// catches at the edge of each handler and shows the message (see shell/error_display.h);
// operations that turn failures into log lines catch `Error` only.
//
// `Abort` is the silent abort: it ends the current handler and every handler that called
// it, and the error display never shows it. Its message is "Operation aborted".
#pragma once

#include <stdexcept>
#include <string>

namespace qm {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A wait for a lock that another session holds ran out. The statements that follow on
// the same table would wait for the same lock.
class LockWaitTimeout : public Error {
public:
    using Error::Error;
};

// The statement names a table or view the database does not have (Oracle's ORA-00942, a
// missing table of the sample source): a dictionary view of a newer release, say.
class NoSuchTable : public Error {
public:
    using Error::Error;
};

class Abort : public Error {
public:
    Abort() : Error("Operation aborted") {}
};

// An error's message as it is shown: a full stop is added when the last character has a
// code above that of the full stop ("failed" gets one; "failed." and "(3306)" ending in
// ")" do not, while "?" and letters, whose codes are higher, do).
inline std::string errorDisplayText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

}  // namespace qm
