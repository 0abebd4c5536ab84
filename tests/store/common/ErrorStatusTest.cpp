/*
 * Checks the mapping between error codes and HTTP statuses in both directions, using one table of
 * pairs for codes that survive the round trip and separate tests for those that do not.
 */
#include "store/common/ErrorStatus.h"

#include <gtest/gtest.h>

using base::ErrorCode;
using store::errorCodeForStatus;
using store::httpStatus;

namespace {

struct StatusCase {
    ErrorCode code;
    int status;
};

// docs/api.md promises these statuses to callers.
constexpr StatusCase statusCases[] = {
    {ErrorCode::invalidArgument, 400},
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
};

}

TEST(ErrorStatusTest, EachCodeTravelsAsItsStatusAndIsReadBackAsTheSameCode)
{
    // Both directions are checked, so no code or status may appear twice in the table.
    for (const auto& c : statusCases) {
        EXPECT_EQ(httpStatus(c.code), c.status) << base::errorCodeName(c.code);
        EXPECT_EQ(errorCodeForStatus(c.status), c.code) << c.status;
    }
}

TEST(ErrorStatusTest, AFailedPreconditionTravelsAsABadRequest)
{
    // Kept out of the table because 400 reads back as invalidArgument, so this code is lost on the
    // way.
    EXPECT_EQ(httpStatus(ErrorCode::failedPrecondition), 400);
}

TEST(ErrorStatusTest, AStatusOutsideTheTableIsReadAsTheCallersOrTheServersFault)
{
    EXPECT_EQ(errorCodeForStatus(418), ErrorCode::invalidArgument);
    EXPECT_EQ(errorCodeForStatus(502), ErrorCode::internal);
}
