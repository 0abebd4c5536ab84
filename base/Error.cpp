/*
 * Maps each error code to its name as a string literal, so the returned view stays valid for the
 * whole run.
 */
#include "base/Error.h"

namespace base {

std::string_view errorCodeName(ErrorCode code)
{
    switch (code) {
    case ErrorCode::invalidArgument: return "invalidArgument";
    case ErrorCode::failedPrecondition: return "failedPrecondition";
    case ErrorCode::unauthenticated: return "unauthenticated";
    case ErrorCode::permissionDenied: return "permissionDenied";
    case ErrorCode::notFound: return "notFound";
    case ErrorCode::methodNotAllowed: return "methodNotAllowed";
    case ErrorCode::conflict: return "conflict";
    case ErrorCode::tooLarge: return "tooLarge";
    case ErrorCode::unsupportedMediaType: return "unsupportedMediaType";
    case ErrorCode::tooManyRequests: return "tooManyRequests";
    case ErrorCode::unavailable: return "unavailable";
    case ErrorCode::timedOut: return "timedOut";
    case ErrorCode::internal: return "internal";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; the
    // switch has no default, so compilers can warn about an unhandled code.
    return "internal";
}

}
