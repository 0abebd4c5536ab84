#pragma once

// The errors every engine answers with (SqlSession.h), in one vocabulary: what the
// database refused ("database_error", internal; a taken unique key is a conflict), and,
// for a database behind a server of its own, one that did not answer in time
// ("database_timeout") or cannot be reached ("database_unavailable"), both unavailable:
// the caller reads a sentence, and the cause, in the engine's words, goes to the log.
//
//   return databaseError(sqlite3_errmsg(connection));
//   return databaseTimeout("PostgreSQL", PQresultErrorMessage(result));
//   // log: "zelvio-store: PostgreSQL did not answer in time: canceling statement due to ..."

#include <string>
#include <string_view>

#include "base/Error.h"

namespace store::server {

enum class KeyTaken { no, yes };

// `message` without the line ends an engine leaves after it.
base::Error databaseError(std::string message, KeyTaken keyTaken = KeyTaken::no);
base::Error databaseTimeout();
base::Error databaseTimeout(std::string_view engine, std::string_view cause);
base::Error databaseUnavailable(std::string_view engine, std::string_view cause);

}
