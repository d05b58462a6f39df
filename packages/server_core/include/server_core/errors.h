#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace tarvo {

// Programming and state errors of the server client, each with a plain sentence.

// A call made in a state that does not allow it ("userId not configured").
class StateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A feature the server kind does not offer ("Admin not supported on Emby yet").
class UnsupportedOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// An argument outside what the operation accepts.
class ArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// An answer of the wrong JSON shape or type (a list where an object was expected).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value of the wrong JSON type where a reader demands one type (a number
// under "Name", a text under "UserData").
class ItemDataError : public FormatError {
public:
    using FormatError::FormatError;
};

// Any other failure with a message for the caller.
class GeneralError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why a failure happened, for a log line: the exception's own text (an HTTP
// failure's kind, status and message), or "unknown error". Never shown to
// the user: screens describe failures with describeError.
QString failureReason(const std::exception_ptr &error = std::current_exception());

// Whether the failure is a T (or derived from one).
template <typename T>
bool isFailureOf(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const T &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tarvo
