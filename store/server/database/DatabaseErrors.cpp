/*
 * Builds the errors the engines return. For a timeout or a lost connection the engine's own text
 * goes to the log and the caller gets a fixed sentence, while databaseError hands the engine's
 * message itself on to the caller.
 */
#include "store/server/database/DatabaseErrors.h"

#include "base/Log.h"

namespace store::server {

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    return text;
}

// Once for each request while the database is away: counted, not written each time.
void logCause(std::string_view engine, const char* what, std::string_view cause)
{
    base::logRepeated("zelvio-store: " + std::string(engine) + " " + what, trimmed(cause));
}

}

base::Error databaseError(std::string message, KeyTaken keyTaken)
{
    // trimmed() gives a view into `message`, of which only the length is used, so the string
    // shrinks in place: "locked\n" goes from 7 characters to 6.
    message.resize(trimmed(message).size());
    return {keyTaken == KeyTaken::yes ? base::ErrorCode::conflict : base::ErrorCode::internal, "database_error",
        std::move(message)};
}

base::Error databaseTimeout()
{
    return {base::ErrorCode::unavailable, "database_timeout", "The database did not answer in time; please try again in a moment."};
}

base::Error databaseTimeout(std::string_view engine, std::string_view cause)
{
    logCause(engine, "did not answer in time", cause);
    return databaseTimeout();
}

base::Error databaseUnavailable(std::string_view engine, std::string_view cause)
{
    logCause(engine, "cannot be reached", cause);
    return {base::ErrorCode::unavailable, "database_unavailable",
        "The database cannot be reached just now; please try again in a moment."};
}

}
