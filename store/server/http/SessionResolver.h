#pragma once

// SessionResolver: how the request pipeline learns who a session token belongs to.
// The account side implements it (sessions are stored only as hashes of their tokens,
// so the implementation hashes `token` and looks the hash up).
//
//   class Sessions : public SessionResolver {
//       base::Result<std::optional<std::string>> userIdForToken(std::string_view token) override;
//   };
//
// Contract: called from any worker thread, possibly at once from several; returns the
// account's objectId for a live session, std::nullopt for an unknown, ended or expired
// one, and an error when it cannot tell (the database failed): a session is never
// called invalid, and its holder sent to log in again, because of an outage. It must
// not throw.

#include "base/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace store::server {

class SessionResolver {
public:
    virtual ~SessionResolver() = default;
    virtual base::Result<std::optional<std::string>> userIdForToken(std::string_view token) = 0;
};

}
