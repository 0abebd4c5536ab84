/*
 * Turns an event's attendance into JSON and back. Writing gives every key a place, with null for
 * what is not there. Reading takes null and a missing key alike for the optional parts, insists on
 * the two counts, and answers the same invalidAttendance error for each misfit it finds. The
 * status words come from shared constants, so both directions agree on them.
 */
#include "store/common/Attendance.h"

namespace store {

namespace {

base::Error invalidAttendance()
{
    return {base::ErrorCode::invalidArgument, "invalid_attendance", "The store's answer about attendance is not readable."};
}

// Zero counts, but -1, 3.0, a text and null do not; null is what a missing "going" or "waiting"
// arrives as.
bool isCount(const nlohmann::json& json)
{
    return json.is_number_integer() && json.get<long long>() >= 0;
}

}

nlohmann::json attendanceToJson(const Attendance& attendance)
{
    nlohmann::json joined = nullptr;
    if (const auto& mine = attendance.joined) {
        joined = {{"objectId", mine->objectId},
            {"status", mine->status == JoinStatus::going ? attendance::status::going : attendance::status::waiting},
            {"arrival", nullptr}, {"position", nullptr}};
        if (mine->arrival)
            joined["arrival"] = *mine->arrival;
        if (mine->position)
            joined["position"] = *mine->position;
    }
    nlohmann::json capacity = nullptr;
    if (attendance.capacity)
        capacity = *attendance.capacity;
    return {{"capacity", capacity}, {"going", attendance.going}, {"waiting", attendance.waiting}, {"joined", joined}};
}

base::Result<Attendance> attendanceFromJson(const nlohmann::json& json)
{
    // value() throws on anything but an object, so the type is tested first.
    if (!json.is_object() || !isCount(json.value("going", nlohmann::json())) || !isCount(json.value("waiting", nlohmann::json())))
        return invalidAttendance();
    Attendance attendance;
    attendance.going = json["going"].get<int>();
    attendance.waiting = json["waiting"].get<int>();
    if (auto capacity = json.find("capacity"); capacity != json.end() && !capacity->is_null()) {
        if (!isCount(*capacity))
            return invalidAttendance();
        attendance.capacity = capacity->get<int>();
    }
    auto joined = json.find("joined");
    if (joined == json.end() || joined->is_null())
        return attendance;
    const auto& mine = *joined;
    if (!mine.is_object() || !mine.value("objectId", nlohmann::json()).is_string()
        || !mine.value("status", nlohmann::json()).is_string())
        return invalidAttendance();
    JoinStanding standing;
    standing.objectId = mine["objectId"].get<std::string>();
    auto status = mine["status"].get<std::string>();
    if (status != attendance::status::going && status != attendance::status::waiting)
        return invalidAttendance();
    // The check above lets just two words through, so whatever is not going here is waiting.
    standing.status = status == attendance::status::going ? JoinStatus::going : JoinStatus::waiting;
    if (auto arrival = mine.find("arrival"); arrival != mine.end() && !arrival->is_null()) {
        // The arrival is kept as a double, and the library prints 23 held that way as 23.0, so a
        // whole-number test would refuse what attendanceToJson writes.
        if (!arrival->is_number())
            return invalidAttendance();
        standing.arrival = arrival->get<double>();
    }
    if (auto position = mine.find("position"); position != mine.end() && !position->is_null()) {
        if (!isCount(*position))
            return invalidAttendance();
        standing.position = position->get<int>();
    }
    attendance.joined = std::move(standing);
    return attendance;
}

}
