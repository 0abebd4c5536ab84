/*
 * Reads a store out of SQLite in four ways: row counts, files, accounts with their sessions, and
 * records. The three walks share one shape: a database read copies rows into memory, the read
 * ends, and only then is the visitor called, so a slow visitor does not run inside a read. Files
 * and accounts are listed whole first, while records come page by page. The first error, whether
 * from the database, from decoding or from the visitor, ends the walk and is returned, and what
 * was visited before it stays visited.
 */
#include "store/server/sqlite/SqliteExport.h"

#include "store/server/database/WallClock.h"

#include <map>

#include <nlohmann/json.hpp>

#include "store/common/ValueCodec.h"

namespace store::server {

namespace {

base::Error unreadable(const std::string& what, const std::string& cause)
{
    return {base::ErrorCode::internal, "invalid_stored_value", "The stored " + what + " cannot be read: " + cause};
}

// Reads columns by position, so the SELECT in forEachRecord() must keep class, object_id,
// created_at, updated_at, acl and fields as columns 0 to 5. The row must be the one the statement
// stands on now.
base::Result<ExportedRecord> recordFrom(const SqliteStatement& row)
{
    ExportedRecord record;
    record.className = row.text(0);
    record.objectId = row.text(1);
    record.createdAt = row.integer(2);
    record.updatedAt = row.integer(3);
    // With exceptions turned off, malformed JSON gives a discarded value instead of a throw. An
    // error from either converter is returned with the object id in its message, so the damaged
    // row can be found.
    auto acl = nlohmann::json::parse(row.text(4), nullptr, false);
    auto fields = nlohmann::json::parse(row.text(5), nullptr, false);
    auto rights = accessRightsFromJson(acl);
    if (!rights)
        return unreadable("rights of " + record.objectId, rights.error().message);
    auto values = fieldsFromJson(fields);
    if (!values)
        return unreadable("fields of " + record.objectId, values.error().message);
    record.rights = std::move(*rights);
    record.fields = std::move(*values);
    return record;
}

// Pages of at most this many rows, so that no read holds the whole store at once.
constexpr std::int64_t pageRows = 2000;

}

base::Result<ExportedCounts> SqliteExport::counts()
{
    return m_database.read([](SqliteConnection& sql) -> base::Result<ExportedCounts> {
        ExportedCounts counts;
        // Pairs each query with the member it fills. The session count takes in expired sessions,
        // which forEachAccount() leaves out, so it can be higher than the number of sessions
        // visited.
        const std::pair<const char*, std::size_t*> tables[] = {
            {"SELECT count(*) FROM account", &counts.accounts},
            {"SELECT count(*) FROM account_session", &counts.sessions},
            {"SELECT count(*) FROM record", &counts.records},
            {"SELECT count(*) FROM stored_file", &counts.files},
        };
        for (const auto& [text, count] : tables) {
            auto statement = sql.prepare(text);
            // count(*) gives exactly one row even for an empty table, so only an error needs
            // checking here.
            auto row = statement.step();
            if (!row)
                return row.error();
            *count = static_cast<std::size_t>(statement.integer(0));
        }
        return counts;
    });
}

base::Result<void> SqliteExport::forEachFile(const std::function<base::Result<void>(const ExportedFile&)>& visit)
{
    // Only ids and times are listed up front. The bytes are loaded later, one file at a time, so
    // memory holds the content of a single file however many there are.
    auto listed = m_database.read([](SqliteConnection& sql) -> base::Result<std::vector<std::pair<std::string, std::int64_t>>> {
        std::vector<std::pair<std::string, std::int64_t>> files;
        // The id breaks ties between files of the same time, which makes the order repeatable.
        auto rows = sql.prepare("SELECT id, created_at FROM stored_file ORDER BY created_at, id");
        while (true) {
            auto row = rows.step();
            if (!row)
                return row.error();
            if (!*row)
                return files;
            files.emplace_back(rows.text(0), rows.integer(1));
        }
    });
    if (!listed)
        return listed.error();
    for (const auto& [id, createdAt] : *listed) {
        auto loaded = m_storage.files().load(id);
        if (!loaded)
            return loaded.error();
        // The visitor gets a reference to a temporary, valid only during the call: it must copy
        // what it wants to keep.
        if (auto done = visit(ExportedFile{id, createdAt, std::move(*loaded)}); !done)
            return done;
    }
    return {};
}

base::Result<void> SqliteExport::forEachAccount(
    const std::function<base::Result<void>(const Account&, const std::vector<SessionGrant>&)>& visit)
{
    // Taken once, so that every session is judged against the same moment. A session ending
    // exactly now is left out: with now at 5000, an expires_at of 5000 is skipped and 5001 is
    // kept.
    auto now = nowMilliseconds();
    using Listed = std::vector<std::pair<Account, std::vector<SessionGrant>>>;
    auto listed = m_database.read([now](SqliteConnection& sql) -> base::Result<Listed> {
        Listed accounts;
        // Maps an object id to the account's position in the list. A position stays right when the
        // vector grows and moves its elements, where a pointer would not.
        std::map<std::string, std::size_t> byId;
        auto rows = sql.prepare("SELECT object_id, username, email, password_hash FROM account ORDER BY created_at, object_id");
        while (true) {
            auto row = rows.step();
            if (!row)
                return row.error();
            if (!*row)
                break;
            byId[rows.text(0)] = accounts.size();
            // Starts with no sessions, so an account without a live session is still visited.
            accounts.push_back({Account{rows.text(0), rows.text(1), rows.text(2), rows.text(3)}, {}});
        }
        auto sessions = sql.prepare("SELECT token_digest, user_id, created_at, expires_at"
                                    " FROM account_session WHERE expires_at > ? ORDER BY created_at");
        sessions.bind(1, now);
        while (true) {
            auto row = sessions.step();
            if (!row)
                return row.error();
            if (!*row)
                break;
            // A session whose user_id matches no listed account is passed over without an error.
            auto owner = byId.find(sessions.text(1));
            if (owner != byId.end())
                accounts[owner->second].second.push_back(
                    SessionGrant{"", sessions.text(0), sessions.text(1), sessions.integer(2), sessions.integer(3)});
        }
        return accounts;
    });
    if (!listed)
        return listed.error();
    for (const auto& [account, sessions] : *listed) {
        if (auto done = visit(account, sessions); !done)
            return done;
    }
    return {};
}

base::Result<void> SqliteExport::forEachRecord(const std::function<base::Result<void>(const ExportedRecord&)>& visit)
{
    // Each page starts after the last id of the one before, so gaps between ids do no harm and no
    // id is visited twice. With ids 1 to 4500 the pages end at 2000, 4000 and 4500, and a fourth,
    // empty page ends the walk. Starting from 0 means that ids must be positive to be visited.
    for (std::int64_t after = 0;;) {
        auto page = m_database.read([after](SqliteConnection& sql) -> base::Result<std::pair<std::vector<ExportedRecord>, std::int64_t>> {
            std::vector<ExportedRecord> records;
            std::int64_t last = after;
            auto rows = sql.prepare("SELECT class, object_id, created_at, updated_at, acl, fields, id FROM record"
                                    " WHERE id > ? ORDER BY id LIMIT ?");
            rows.bind(1, after);
            rows.bind(2, pageRows);
            while (true) {
                auto row = rows.step();
                if (!row)
                    return row.error();
                if (!*row)
                    return std::pair{std::move(records), last};
                // One undecodable record fails its whole page before any record of that page is
                // visited.
                auto record = recordFrom(rows);
                if (!record)
                    return record.error();
                records.push_back(std::move(*record));
                // Rows come in id order, so the last one read holds the highest id of the page.
                last = rows.integer(6);
            }
        });
        if (!page)
            return page.error();
        if (page->first.empty())
            return {};
        for (const auto& record : page->first) {
            if (auto done = visit(record); !done)
                return done;
        }
        after = page->second;
    }
}

}
