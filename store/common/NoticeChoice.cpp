/*
 * Writes a person's two mail switches, or a change of them, as JSON, and reads back the full pair.
 */
#include "store/common/NoticeChoice.h"

namespace store {

nlohmann::json noticeChoiceToJson(const NoticeChoice& choice)
{
    return {{"changes", choice.changes}, {"reminders", choice.reminders}};
}

nlohmann::json noticeChoiceChangeToJson(const NoticeChoiceChange& change)
{
    // Starts as an object because a default json is null; a change with neither switch set is then
    // written as {}.
    auto json = nlohmann::json::object();
    if (change.changes)
        json["changes"] = *change.changes;
    if (change.reminders)
        json["reminders"] = *change.reminders;
    return json;
}

std::optional<NoticeChoice> noticeChoiceFromJson(const nlohmann::json& json)
{
    if (!json.is_object() || !json.contains("changes") || !json.contains("reminders") || !json["changes"].is_boolean()
        || !json["reminders"].is_boolean())
        return std::nullopt;
    return NoticeChoice{json["changes"].get<bool>(), json["reminders"].get<bool>()};
}

}
