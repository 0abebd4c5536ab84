#pragma once

// NoticeChoice: what a person wants to hear by mail of the events they joined, as the
// store keeps it with their account and its clients show it (GET and PUT
// /users/me/notices, docs/api.md): {"changes": true, "reminders": false}.
//
//   changes    a mail when an event they joined or wait for changes its date, time or
//              place, or is called off (on unless turned off)
//   reminders  a mail the day before an event they go to (off unless turned on)

#include <nlohmann/json.hpp>

#include <optional>

namespace store {

struct NoticeChoice {
    bool changes = true;
    bool reminders = false;

    friend bool operator==(const NoticeChoice&, const NoticeChoice&) = default;
};

// A change of one switch or both: what a client sends, so that two flips on their way at
// once each change only their own.
struct NoticeChoiceChange {
    std::optional<bool> changes;
    std::optional<bool> reminders;
};

nlohmann::json noticeChoiceToJson(const NoticeChoice& choice);
nlohmann::json noticeChoiceChangeToJson(const NoticeChoiceChange& change);
// None unless both members are there, as booleans.
std::optional<NoticeChoice> noticeChoiceFromJson(const nlohmann::json& json);

}
