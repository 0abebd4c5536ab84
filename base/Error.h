#pragma once

// Error: why an operation failed, carried by a Result (base/Result.h).
//
//   return base::Error{base::ErrorCode::invalidArgument, "invalid_json", "The request body is not valid JSON."};
//   ...
//   if (saved.error().code == base::ErrorCode::conflict)
//       showTakenName();
//
// - `code` is the kind of failure, from one closed set: what a caller decides on. Code never
//   compares `reason` to choose what to do.
// - `reason` names the particular cause in snake_case words, stable for tests, logs and the wire: the
//   store service sends it as the error body's "code" ("invalid_json", "username_taken"), and
//   the kit's user driver says with it why a person could not act ("hidden").
// - `message` is the human-readable description that screens show in an alert or write to
//   the diagnostic log.

#include <string>
#include <string_view>

namespace base {

// The kinds of failure. The store service answers each with one HTTP status
// (store/common/ErrorStatus.h); the comments give it.
enum class ErrorCode {
    invalidArgument,      // 400: the caller's input is wrong (bad JSON, a bad name or value)
    failedPrecondition,   // 400: not possible in the present state (a hidden field, no alert shown)
    unauthenticated,      // 401: the caller is unknown (wrong keys, no or an unknown session)
    permissionDenied,     // 403: a known caller may not do this
    notFound,             // 404: no such thing, or its existence is private
    methodNotAllowed,     // 405: the address exists, but not with this method
    conflict,             // 409: clashes with what is stored (a name already taken)
    tooLarge,             // 413: the input passes a size limit
    unsupportedMediaType, // 415: the input is not of a kind accepted here
    tooManyRequests,      // 429: too many attempts; try later
    unavailable,          // 503: cannot be served now (unreachable, busy); try again later
    timedOut,             // 504: no answer in time
    internal,             // 500: the system itself failed (disk, database, a library)
};

// The code's name as written above ("invalidArgument"), for logs and test output.
std::string_view errorCodeName(ErrorCode code);

struct Error {
    ErrorCode code = ErrorCode::internal;
    std::string reason;
    std::string message;

    friend bool operator==(const Error&, const Error&) = default;
};

}
