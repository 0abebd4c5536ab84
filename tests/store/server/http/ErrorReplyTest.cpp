// errorReply: the one place an Error becomes an HTTP answer.

#include "store/server/http/ErrorReply.h"

#include "base/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace store::server;
using ::testing::HasSubstr;
using ::testing::Not;

// Calls errorReply in both its forms, with a whole base::Error and with code, reason and message
// apart, and checks the status, JSON body, headers and log that result. The reasons of client
// errors and of a busy service go out as given, while an internal error goes out under a general
// reason and its cause is left to the log.
TEST(ErrorReplyTest, AnErrorIsAnsweredWithItsCodesStatusAndItsReasonAndMessage)
{
    struct Case {
        ErrorCode code;
        int status;
    } cases[] = {{ErrorCode::invalidArgument, 400}, {ErrorCode::unauthenticated, 401},
        {ErrorCode::permissionDenied, 403}, {ErrorCode::notFound, 404}, {ErrorCode::conflict, 409},
        {ErrorCode::tooManyRequests, 429}};
    for (const auto& c : cases) {
        auto reply = errorReply(base::Error{c.code, "some_reason", "Something is wrong."});
        EXPECT_EQ(reply.status, c.status) << base::errorCodeName(c.code);
        // Compares the whole object, so an extra field in the body fails as much as a changed one.
        EXPECT_EQ(nlohmann::json::parse(reply.body), (nlohmann::json{{"code", "some_reason"}, {"message", "Something is wrong."}}));
        EXPECT_EQ(reply.headers.count("Retry-After"), 0u);
    }
}

TEST(ErrorReplyTest, ABusyServiceSaysWhenToAskAgain)
{
    auto reply = errorReply(ErrorCode::unavailable, "busy", "The service is busy.");
    EXPECT_EQ(reply.status, 503);
    // A missing header would read as an empty string here and fail the comparison.
    EXPECT_EQ(reply.headers["Retry-After"], "1");
    EXPECT_EQ(nlohmann::json::parse(reply.body).value("code", ""), "busy");
}

TEST(ErrorReplyTest, AnInternalCauseIsLoggedAndNeverSent)
{
    // Has to exist before the call, whose log line it collects.
    base::LogCapture log;
    auto reply = errorReply(base::Error{ErrorCode::internal, "database_error", "disk I/O error: /srv/store.sqlite"}, "sign-up");
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(nlohmann::json::parse(reply.body).value("code", ""), "internal_error");
    EXPECT_THAT(reply.body, Not(HasSubstr("disk I/O")));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], HasSubstr("sign-up"));
    EXPECT_THAT(log.lines()[0], HasSubstr("database_error: disk I/O error"));
}
