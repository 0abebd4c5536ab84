/*
 * Deletes a person's account in one write: their records, the joins and shares of their events,
 * their grants on other people's records, and the rows kept about them elsewhere. Records leave
 * through RecordWrites, whereas grants are taken out by SQL here. An error at any step is returned
 * from the write and undoes all of them. The ids of photos nobody names any more come out of the
 * write, and their files are dealt with after it.
 */
#include "store/server/domain/AccountDeletion.h"

#include "store/server/accounts/AccountStore.h"
#include "store/server/domain/DomainNames.h"
#include "store/server/domain/NoticePreferences.h"
#include "store/server/domain/PendingNotices.h"
#include "store/server/domain/PersonRecords.h"
#include "store/server/records/ClassLayout.h"
#include "store/server/records/ClassTables.h"

#include "base/Log.h"

#include <algorithm>
#include <set>

namespace store::server::domain {

namespace {

// Removes records once each, through their class's rules.
class Removal {
public:
    Removal(RecordWrites& writes, const std::string& userId) : m_writes(writes), m_userId(userId) {}

    base::Result<void> remove(const char* className, const std::vector<StoredRecord>& records)
    {
        for (const auto& record : records) {
            // A join of a deleted event that is also among the person's own joins comes by twice;
            // insert() then reports false and the record is passed over. The set is shared by all
            // classes, so it relies on record ids being unique across them.
            if (!m_removed.insert(record.id).second)
                continue;
            if (auto done = m_writes.remove(className, record, m_userId); !done)
                return done;
        }
        return {};
    }

    // The joins and shares of `eventId`, whoever made them.
    base::Result<void> removePointingTo(const std::string& eventId)
    {
        for (const char* className : {joinClass, shareClass}) {
            auto records = recordsWhere(m_writes.sql(), m_writes.dialect(), className, key::eventId, eventId);
            if (!records)
                return records.error();
            if (auto done = remove(className, *records); !done)
                return done;
        }
        return {};
    }

private:
    RecordWrites& m_writes;
    // A reference, so the caller's string must outlive the Removal.
    const std::string& m_userId;
    std::set<std::int64_t> m_removed;
};

// Takes the person's grants out of other people's records: their rows and their ACLs.
base::Result<void> revokeGrants(SqlSession& sql, const std::string& userId)
{
    std::vector<StoredRecord> granting;
    // SqlRow is read by column number, so the order of these columns must stay the one
    // storedRecordFromRow expects. The rows are collected first and updated once the query has
    // ended.
    auto found = sql.run("SELECT r.object_id, r.created_at, r.updated_at, r.acl, r.fields, r.id FROM record_grant g"
                         " JOIN record r ON r.id = g.record_id WHERE g.user_id = ?",
        {userId}, [&](const SqlRow& row) { granting.push_back(storedRecordFromRow(row)); });
    if (!found)
        return found.error();
    for (const auto& record : granting) {
        auto rights = rightsOf(record);
        std::erase_if(rights.grants, [&](const UserGrant& grant) { return grant.userId == userId; });
        if (auto done = sql.run("UPDATE record SET acl = ? WHERE id = ?", {accessRightsToJson(rights).dump(), record.id}); !done)
            return done.error();
    }
    // A grant is kept twice, in the record's ACL and as a row here. The rows go last, because the
    // query above finds the records through them.
    return succeeded(sql.run("DELETE FROM record_grant WHERE user_id = ?", {userId}));
}

// Whether a surviving record of the classes that hold photos still names the file.
base::Result<bool> stillNamed(SqlSession& sql, const RecordDialect& dialect, const std::string& fileId)
{
    for (const char* className : {eventClass, AccountStore::fieldsClass}) {
        auto shape = ClassTables::readShape(sql, dialect, className);
        if (!shape)
            return shape.error();
        // A class without a shape has no columns to search, so it cannot name the file.
        if (!*shape)
            continue;
        for (const auto& column : (*shape)->columns) {
            // File columns are told by their name, which starts with the name of the file kind.
            if (!column.starts_with(kindName(ValueKind::file)))
                continue;
            // Table and column names cannot be bound as values, so they are written into the text
            // through sqlName; the file id is bound.
            auto named = hasRow(sql, "SELECT 1 FROM " + sqlName(dialect.naming().table(className)) + " WHERE " + sqlName(column) + " = ?",
                {fileId});
            // Ends at the first failure or the first match; only a plain "no" goes on to the next
            // column.
            if (!named || *named)
                return named;
        }
    }
    return false;
}

// Forgets the photos that no record names any longer and returns their ids. With photos A and B,
// where another event still shows B, only A is forgotten and returned.
base::Result<std::vector<std::string>> forgetPhotos(RecordWrites& writes, const std::vector<std::string>& photos)
{
    std::vector<std::string> unnamed;
    for (const auto& id : photos) {
        auto named = stillNamed(writes.sql(), writes.dialect(), id);
        if (!named)
            return named.error();
        if (!*named)
            unnamed.push_back(id);
    }
    if (auto done = FileStorage::forget(writes.sql(), unnamed); !done)
        return done.error();
    return unnamed;
}

}

base::Result<void> AccountDeletion::remove(const std::string& userId)
{
    auto forgotten = m_records.write([&](RecordWrites& writes) -> base::Result<std::vector<std::string>> {
        // Read before anything is removed: the steps below, down to the photo ids, work from this
        // one result, as the records could not be found again afterwards.
        auto mine = findPersonRecords(writes.sql(), writes.dialect(), userId);
        if (!mine)
            return mine.error();
        base::log("account deletion: an account with " + std::to_string(mine->events.size()) + " events");
        Removal removal(writes, userId);
        // The events first: a join of a deleted event then frees no place worth filling.
        if (auto done = removal.remove(eventClass, mine->events); !done)
            return done.error();
        for (const auto& event : mine->events)
            if (auto done = removal.removePointingTo(event.objectId); !done)
                return done.error();
        for (auto [className, records] : {std::pair{joinClass, &mine->joins}, std::pair{shareClass, &mine->sharesReceived},
                 std::pair{shareClass, &mine->sharesMade}})
            if (auto done = removal.remove(className, *records); !done)
                return done.error();
        if (mine->account)
            if (auto done = removal.remove(AccountStore::fieldsClass, {*mine->account}); !done)
                return done.error();
        if (auto done = revokeGrants(writes.sql(), userId); !done)
            return done.error();
        if (auto done = AccountStore::removeAccountRows(writes.sql(), userId); !done)
            return done.error();
        if (auto done = PendingNotices::removeOfPerson(writes.sql(), userId); !done)
            return done.error();
        if (auto done = NoticePreferences::remove(writes.sql(), userId); !done)
            return done.error();
        // Must follow the removals: stillNamed sees the tables as this transaction has left them,
        // and a photo's own event, if still there, would count as naming it and keep the photo.
        return forgetPhotos(writes, photoIds(*mine));
    });
    if (!forgotten)
        return forgotten.error();
    // Reached only once the write has committed, since removing a file cannot be rolled back with
    // the transaction.
    m_files.removeForgotten(*forgotten);
    return {};
}

}
