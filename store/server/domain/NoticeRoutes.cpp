/*
 * Shows and changes the mail choices of the person making the request. A change merges the body
 * into the stored choice and answers with the outcome. Both handlers use request.userId without
 * testing it, so it must be set before they are called.
 */
#include "store/server/domain/NoticeRoutes.h"

#include "store/server/domain/NoticePreferences.h"
#include "store/server/http/ErrorReply.h"
#include "store/server/http/JsonBody.h"

#include <nlohmann/json.hpp>

namespace store::server::domain {

namespace {

Response choiceReply(const NoticeChoice& choice)
{
    return Response::json(200, noticeChoiceToJson(choice));
}

// A name the body lacks leaves `into` as it was: {"reminders": true} from someone with changes off
// keeps changes off.
base::Result<void> takeSwitch(const nlohmann::json& body, const char* name, bool& into)
{
    auto found = body.find(name);
    if (found == body.end())
        return {};
    if (!found->is_boolean())
        return base::Error{base::ErrorCode::invalidArgument, "invalid_body", std::string("\"") + name + "\" is true or false."};
    into = found->get<bool>();
    return {};
}

}

Response NoticeRoutes::show(const Request& request)
{
    auto choice = m_records.reading([&](SqlSession& sql, const RecordDialect&) { return NoticePreferences::of(sql, *request.userId); });
    if (!choice)
        return errorReply(choice.error(), "notice choice");
    return choiceReply(*choice);
}

Response NoticeRoutes::change(const Request& request)
{
    auto body = jsonObjectBody(request);
    if (!body)
        return errorReply(body.error());
    // Refuses a misspelt switch, which would otherwise be ignored and answered as if it had been
    // saved.
    if (auto known = checkKnownMembers(*body, {"changes", "reminders"}); !known)
        return errorReply(known.error());
    // The choice is read and saved in the same write; read earlier, it could put back an old value
    // over a change saved in between.
    auto changed = m_records.write([&](RecordWrites& writes) -> base::Result<NoticeChoice> {
        auto choice = NoticePreferences::of(writes.sql(), *request.userId);
        if (!choice)
            return choice.error();
        // The pairs hold pointers, so takeSwitch writes into `choice` itself. A bad value returns
        // before the save, and nothing of the request is stored.
        for (auto [name, into] : {std::pair{"changes", &choice->changes}, std::pair{"reminders", &choice->reminders}})
            if (auto taken = takeSwitch(*body, name, *into); !taken)
                return taken.error();
        if (auto saved = NoticePreferences::save(writes.sql(), *request.userId, *choice); !saved)
            return saved.error();
        return *choice;
    });
    if (!changed)
        return errorReply(changed.error(), "notice choice");
    return choiceReply(*changed);
}

}
