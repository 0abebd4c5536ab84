#pragma once

// CalendarFeedTokens: the secret that a person's calendar feed is read with, one per
// person, in the table `calendar_feed` (each engine's schema step "calendar-feeds-1").
//
//   auto token = CalendarFeedTokens::tokenOf(writes.sql(), userId);    // made on first ask
//   auto fresh = CalendarFeedTokens::replace(writes.sql(), userId);    // the old one ends now
//   auto owner = CalendarFeedTokens::ownerOf(sql, presented);           // none: 404
//
// A token is 32 bytes of libsodium's random source (randomId: 43 URL-safe characters),
// not the session and nothing derived from the account. It is kept as it is, unlike a
// session's, because the person's profile shows the address again whenever it opens; it
// reads the person's calendar and nothing else.

#include "store/server/database/SqlSession.h"
#include "store/server/database/SqlTypes.h"

#include <optional>
#include <string>

#include "base/Result.h"

namespace store::server::domain {

class CalendarFeedTokens {
public:
    static std::string table(const SqlTypes& types);

    // The person's token; none before the first ask.
    static base::Result<std::optional<std::string>> keptTokenOf(SqlSession& sql, const std::string& userId);
    // In a write: the person's token, made now when they have none.
    static base::Result<std::string> tokenOf(SqlSession& sql, const std::string& userId);
    // In a write: a new token in place of the old one, which reads nothing from now on.
    static base::Result<std::string> replace(SqlSession& sql, const std::string& userId);
    // Whose feed `token` reads; none for a token that was replaced or never made.
    static base::Result<std::optional<std::string>> ownerOf(SqlSession& sql, const std::string& token);

    // Whether `text` could be a token at all (its length and alphabet).
    static bool hasTokenShape(const std::string& text);
};

}
