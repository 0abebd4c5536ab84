/*
 * Works out which time limits a PostgreSQL session needs from the current values and where they
 * came from. The rows that sessionLimitsQuery reads go to both limitStatements(), which writes the
 * SET commands, and answerLimit(), which computes how long the client waits. Give both the same
 * rows and the same StatementLimits, or the wait will not match the session.
 */
#include "store/server/postgresql/PostgresTimeLimits.h"

#include <cstdlib>

namespace store::server {

namespace {

struct Limit {
    const char* name;
    std::chrono::milliseconds value;
};

constexpr Limit serviceLimits[] = {
    {"statement_timeout", PostgresTimeLimits::statement},
    {"lock_timeout", PostgresTimeLimits::lockWait},
};

const SessionSetting* find(const std::vector<SessionSetting>& settings, std::string_view name)
{
    for (const auto& setting : settings)
        if (setting.name == name)
            return &setting;
    return nullptr;
}

// Whether nobody chose a value for the setting: neither the URL, the role, the database
// nor the server's configuration.
bool isUnset(const SessionSetting* setting)
{
    // A setting with no row in the list counts as unset too, so the default applies.
    return !setting || setting->source == "default";
}

}

const char* const sessionLimitsQuery =
    "SELECT name, setting, source FROM pg_settings WHERE name IN ('statement_timeout', 'lock_timeout')";

std::string defaultConnectTimeout()
{
    // Only presence counts: a variable that is set but empty also leaves the choice to libpq.
    if (std::getenv("PGCONNECT_TIMEOUT"))
        return "";
    return std::to_string(PostgresTimeLimits::connect.count());
}

std::string limitStatements(const std::vector<SessionSetting>& settings, StatementLimits limits)
{
    std::string statements;
    for (const auto& limit : serviceLimits) {
        // Zero switches a limit off in PostgreSQL, and this overrides even a value the URL or the
        // role chose.
        if (limits == StatementLimits::none)
            statements += std::string("SET ") + limit.name + " = 0; ";
        else if (isUnset(find(settings, limit.name)))
            statements += std::string("SET ") + limit.name + " = " + std::to_string(limit.value.count()) + "; ";
    }
    return statements;
}

std::optional<std::chrono::milliseconds> answerLimit(const std::vector<SessionSetting>& settings, StatementLimits limits)
{
    if (limits == StatementLimits::none)
        return std::nullopt;
    const auto* statement = find(settings, "statement_timeout");
    // An unset limit gives 10000 + 2000 = 12000 ms and a chosen "30000" gives 32000 ms; "0", or
    // text that starts with no number, ends in nullopt.
    auto milliseconds = isUnset(statement) ? PostgresTimeLimits::statement
                                           : std::chrono::milliseconds(std::strtoll(statement->setting.c_str(), nullptr, 10));
    if (milliseconds.count() <= 0)
        return std::nullopt;
    return milliseconds + PostgresTimeLimits::answerMargin;
}

}
