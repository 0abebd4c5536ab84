/*
 * Passes joining, leaving and attendance on to the store, which decides places, and works out the
 * list of attendees on the client. That list takes two stages: the event's join records are sorted
 * and split into going and waiting, then the accounts they name are read in batches and put back
 * in join order. A failure at either stage ends the reading with its error and no partial list.
 */
#include "backend/JoinOperations.h"

#include "backend/AllRecords.h"
#include "backend/RecordConversion.h"
#include "backend/Schema.h"

#include "store/client/UserAccount.h"

#include <algorithm>
#include <map>
#include <set>

namespace key = schema::key;

store::RecordQuery joinStateQuery(const std::string& userId, const std::string& eventId)
{
    return store::RecordQuery(schema::joinEventClass).equals(key::userId, userId).equals(key::eventId, eventId);
}

void findAttendance(store::RecordStore& store, const std::string& eventId, store::AttendanceCompletion done)
{
    store.findAttendance(eventId, std::move(done));
}

void joinEvent(store::RecordStore& store, const std::string& eventId, std::function<void(base::Result<JoinAnswer>)> done)
{
    // The store takes the place in one step with the event's lock: an event deleted before
    // it is "not found", one deleted after keeps the join as every join stays.
    store.joinEvent(eventId, [done = std::move(done)](base::Result<store::Attendance> joined) {
        // Only "not found" becomes an answer of its own, so a caller can tell a deleted event from
        // a request that failed, which still arrives as an error.
        if (joined)
            done(JoinAnswer{JoinOutcome::joined, std::move(*joined)});
        else if (joined.error().code == base::ErrorCode::notFound)
            done(JoinAnswer{JoinOutcome::eventGone, {}});
        else
            done(joined.error());
    });
}

void leaveEvent(store::RecordStore& store, const std::string& eventId, store::AttendanceCompletion done)
{
    store.leaveEvent(eventId, std::move(done));
}

void deleteJoins(store::RecordStore& store, const std::string& userId, const std::string& eventId,
    DeletionsCompletion done)
{
    // The query names both user and event, which is what keeps other people's joins, and this
    // user's joins elsewhere, out of the deletion.
    deleteFound(store, joinStateQuery(userId, eventId), std::move(done));
}

namespace {

// The order people joined in: joins the store gave no arrival first (made before the event
// had a capacity), then by arrival, ties by creation.
bool joinedEarlier(const store::RecordPtr& one, const store::RecordPtr& other)
{
    auto first = one->number(key::arrival);
    auto second = other->number(key::arrival);
    // When just one of the two has an arrival, the one without comes first: arrivals none, 2 and 1
    // sort as none, 1, 2. Two joins without one fall through to their creation times.
    if (first.has_value() != second.has_value())
        return !first.has_value();
    if (first && *first != *second)
        return *first < *second;
    return one->createdAt() < other->createdAt();
}

struct Listed {
    std::vector<std::string> going;
    std::vector<std::string> waiting;
};

// Splits the joins in two passes over the sorted list. Those going must be complete before the
// waiting are read, because a person with both kinds of join counts as going only. Sorted joins A
// waiting, B going, A going, C waiting, C waiting give going B, A and waiting C.
Listed listPeople(std::vector<store::RecordPtr> joins)
{
    std::sort(joins.begin(), joins.end(), joinedEarlier);
    Listed listed;
    std::set<std::string> goingIds;
    // A join without a status counts as going, since a missing text differs from the waiting one.
    // A join without a user is passed over.
    for (const auto& join : joins)
        if (auto user = join->text(key::userId); user && join->text(key::status) != store::attendance::status::waiting)
            if (goingIds.insert(*user).second)
                listed.going.push_back(*user);
    std::set<std::string> waitingIds;
    for (const auto& join : joins)
        if (auto user = join->text(key::userId); user && join->text(key::status) == store::attendance::status::waiting)
            if (!goingIds.count(*user) && waitingIds.insert(*user).second)
                listed.waiting.push_back(*user);
    return listed;
}

// The state of one reading, shared by the callbacks of its batches. It holds the store by
// reference, so the store must outlive the reading.
struct AccountReading {
    store::RecordStore& store;
    Listed listed;
    std::vector<std::string> ids;
    // Index of the first id not yet asked for.
    std::size_t next = 0;
    // Accounts found so far, by id, because an answer need not keep the order of the ids asked
    // for.
    std::map<std::string, UserPtr> users;
    std::function<void(base::Result<Attendees>)> done;
};

// Walks the ids rather than the map, which would give the users sorted by id instead of by join.
// An id with no account is left out.
std::vector<UserPtr> usersOf(const std::vector<std::string>& ids, const std::map<std::string, UserPtr>& users)
{
    std::vector<UserPtr> found;
    for (const auto& id : ids)
        if (auto user = users.find(id); user != users.end())
            found.push_back(user->second);
    return found;
}

// The accounts by their ids, as many as one "in" takes at a time.
void readAccounts(std::shared_ptr<AccountReading> reading)
{
    // This ends the chain of batches, and also answers at once with two empty lists when nobody
    // joined.
    if (reading->next >= reading->ids.size()) {
        reading->done(Attendees{usersOf(reading->listed.going, reading->users), usersOf(reading->listed.waiting, reading->users)});
        return;
    }
    // Were the maximum 100, 250 ids would be read as 0 to 99, 100 to 199 and 200 to 249; `end` is
    // one past the last of them.
    auto end = std::min(reading->ids.size(), reading->next + std::size_t(store::QueryDescription::maximumInValues));
    std::vector<store::FieldValue> some(reading->ids.begin() + std::ptrdiff_t(reading->next),
        reading->ids.begin() + std::ptrdiff_t(end));
    // Moved on before the request, so the call made from its callback starts at the next batch.
    reading->next = end;
    // The callback holds `reading`, which keeps the state alive between batches.
    findAllRecords(reading->store, store::userQuery().in(key::objectId, std::move(some)),
        [reading](base::Result<std::vector<store::RecordPtr>> accounts) {
            if (!accounts) {
                reading->done(accounts.error());
                return;
            }
            for (const auto& record : *accounts)
                if (auto account = std::dynamic_pointer_cast<store::UserAccount>(record))
                    reading->users[account->objectId()] = userFromAccount(*account, reading->store);
            readAccounts(reading);
        });
}

}

void findAttendees(store::RecordStore& store, const std::string& eventId,
    std::function<void(base::Result<Attendees>)> done)
{
    auto joins = store::RecordQuery(schema::joinEventClass).equals(key::eventId, eventId);
    findAllRecords(store, joins, [&store, done = std::move(done)](base::Result<std::vector<store::RecordPtr>> found) {
        if (!found) {
            done(found.error());
            return;
        }
        // Each user id is in only one of the two lists, so the ids joined below contain no
        // duplicates.
        auto reading = std::make_shared<AccountReading>(AccountReading{store, listPeople(std::move(*found)), {}, 0, {}, done});
        reading->ids = reading->listed.going;
        reading->ids.insert(reading->ids.end(), reading->listed.waiting.begin(), reading->listed.waiting.end());
        readAccounts(reading);
    });
}

std::shared_ptr<EventPages> joinedEventPages(store::RecordStore& store, const std::string& userId)
{
    return EventPages::linkedBy(store, schema::joinEventClass, userId);
}
