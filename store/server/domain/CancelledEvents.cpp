/*
 * Keeps a copy of deleted events, with their texts, times and rights as they stood, and finds
 * those that concern one person. remember() clears out expired rows before it adds one, so the
 * table is trimmed as events are deleted. since() returns the person's own and joined events with
 * their rights but does not apply them; that is left to its caller.
 */
#include "store/server/domain/CancelledEvents.h"

#include "store/server/domain/DomainNames.h"

namespace store::server::domain {

namespace {

// cancelledFromRow() reads these by position, 0 to 6, and remember() binds its values in the same
// order after creator_id. A change here has to be made in both.
constexpr const char* columns = "event_id, title, description, place, start_at, cancelled_at, acl";
// Ids bound in one statement, well below every engine's limit of bound values.
constexpr std::size_t idsPerStatement = 500;

std::string textField(const FieldMap& fields, const char* key)
{
    auto found = fields.find(key);
    if (found == fields.end())
        return {};
    const auto* text = std::get_if<std::string>(&found->second);
    return text ? *text : std::string();
}

CancelledEvent cancelledFromRow(const SqlRow& row)
{
    // With exceptions turned off, broken JSON parses to a discarded value instead of throwing.
    // Where no rights can be read from it, the event gets default AccessRights, so one bad row
    // does not end the whole feed.
    auto rights = accessRightsFromJson(nlohmann::json::parse(row.text(6), nullptr, false));
    return {row.text(0), row.text(1), row.text(2), row.text(3), row.integer(4), row.integer(5),
        rights ? *rights : AccessRights{}};
}

// A count of 3 gives "?, ?, ?". The count should be at least 1, as 0 would leave an empty IN list;
// the loop in since() keeps to that.
std::string marks(std::size_t count)
{
    std::string text;
    for (std::size_t index = 0; index < count; ++index)
        text += index == 0 ? "?" : ", ?";
    return text;
}

}

std::string CancelledEvents::table(const SqlTypes& types)
{
    // The first index serves the look-up of a creator's own events in since(), the second the
    // clearing by age in remember().
    return std::string("CREATE TABLE cancelled_event (event_id ") + types.key + " PRIMARY KEY, creator_id " + types.key
        + " NOT NULL, title " + types.key + " NOT NULL, description " + types.key + " NOT NULL, place " + types.key
        + " NOT NULL, start_at " + types.integer + " NOT NULL, cancelled_at " + types.integer + " NOT NULL, acl "
        + types.key + " NOT NULL);"
          "CREATE INDEX cancelled_event_by_creator ON cancelled_event(creator_id, cancelled_at);"
          "CREATE INDEX cancelled_event_by_time ON cancelled_event(cancelled_at);";
}

base::Result<void> CancelledEvents::remember(SqlSession& sql, const StoredRecord& event, std::int64_t now)
{
    // A row exactly keptFor old stays, as the delete takes only older ones; since() includes its
    // own limit too, so both agree on the edge.
    const auto forgetBefore = now - std::chrono::duration_cast<std::chrono::milliseconds>(keptFor).count();
    if (auto forgot = succeeded(sql.run("DELETE FROM cancelled_event WHERE cancelled_at < ?", {forgetBefore})); !forgot)
        return forgot.error();
    const FieldMap fields = fieldsOf(event);
    auto date = fields.find(key::date);
    if (date == fields.end() || !std::holds_alternative<Date>(date->second))
        return {}; // no start: no calendar shows it
    const auto start = std::get<Date>(date->second).time_since_epoch().count();
    // An event already remembered keeps its first row, with its first time of cancelling. The
    // eight marks are creator_id and the seven shared columns.
    return succeeded(sql.run(std::string("INSERT INTO cancelled_event(creator_id, ") + columns
            + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (event_id) DO NOTHING",
        {textField(fields, key::userId), event.objectId, textField(fields, key::title),
            textField(fields, key::description), textField(fields, key::location), start, now, event.aclJson}));
}

base::Result<std::vector<CancelledEvent>> CancelledEvents::since(SqlSession& sql, std::int64_t since,
    const std::string& userId, const std::vector<std::string>& joinedIds)
{
    std::vector<CancelledEvent> found;
    auto keep = [&](const SqlRow& row) { found.push_back(cancelledFromRow(row)); };
    // Ends in "AND " on purpose: each of the two queries below adds its own condition.
    const std::string select = std::string("SELECT ") + columns + " FROM cancelled_event WHERE cancelled_at >= ? AND ";
    if (auto ran = sql.run(select + "creator_id = ?", {since, userId}, keep); !ran)
        return ran.error();
    // 1200 joined ids take three statements, of 500, 500 and 200. Without any the loop is skipped,
    // and only the person's own events are returned.
    for (std::size_t first = 0; first < joinedIds.size(); first += idsPerStatement) {
        const std::size_t count = std::min(idsPerStatement, joinedIds.size() - first);
        // The values follow the marks in the text: the time limit, the creator to leave out, then
        // the ids.
        SqlValues values{since, userId};
        for (std::size_t index = first; index < first + count; ++index)
            values.emplace_back(joinedIds[index]);
        // The creator's own are read above already.
        if (auto ran = sql.run(select + "creator_id <> ? AND event_id IN (" + marks(count) + ")", values, keep); !ran)
            return ran.error();
    }
    return found;
}

}
