#pragma once

// Error: why an operation failed, carried by a Result (base/Result.h).
//
// Error::message is the human-readable description that screens show in an alert or
// write to the diagnostic log; Error::code is a stable machine-readable name.

#include <string>

namespace base {

struct Error {
    std::string code;
    std::string message;

    friend bool operator==(const Error&, const Error&) = default;
};

}
