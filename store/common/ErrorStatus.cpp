/*
 * Looks up codes and statuses in one table, in both directions, by a scan that returns the first
 * matching row. Row order therefore matters wherever two rows share a status.
 */
#include "store/common/ErrorStatus.h"

#include <array>
#include <utility>

namespace store {

namespace {

using base::ErrorCode;

// failedPrecondition shares 400 with invalidArgument, so reading 400 back gives
// invalidArgument, the first row with that status.
constexpr std::array<std::pair<ErrorCode, int>, 13> statusTable{{
    {ErrorCode::invalidArgument, 400},
    {ErrorCode::failedPrecondition, 400},
    {ErrorCode::unauthenticated, 401},
    {ErrorCode::permissionDenied, 403},
    {ErrorCode::notFound, 404},
    {ErrorCode::methodNotAllowed, 405},
    {ErrorCode::conflict, 409},
    {ErrorCode::tooLarge, 413},
    {ErrorCode::unsupportedMediaType, 415},
    {ErrorCode::tooManyRequests, 429},
    {ErrorCode::internal, 500},
    {ErrorCode::unavailable, 503},
    {ErrorCode::timedOut, 504},
}};

}

int httpStatus(ErrorCode code)
{
    for (const auto& [tableCode, status] : statusTable)
        if (tableCode == code)
            return status;
    return 500;
}

ErrorCode errorCodeForStatus(int status)
{
    for (const auto& [code, tableStatus] : statusTable)
        if (tableStatus == status)
            return code;
    // Reached by statuses without a row: 502 becomes internal and 418 becomes invalidArgument, as
    // does anything else below 500, such as 302.
    return status >= 500 ? ErrorCode::internal : ErrorCode::invalidArgument;
}

}
