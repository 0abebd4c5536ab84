/*
 * Reads a storage back in pieces, so that a copy can be fed without all records or file bytes
 * being in memory at once. Each walk collects rows inside a database read and calls the visitor
 * after that read has returned, so the visitor does not run within the query. Files and accounts
 * are listed whole, records are paged by row id. A failed query, decode, file load or visitor ends
 * the walk with its error.
 */
#include "store/server/storage/StoreExport.h"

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

// Depends on the column order of the SELECT in forEachRecord. The parser is told not to throw, so
// malformed text becomes a discarded JSON value and goes on to the converters, whose errors are
// returned with the objectId.
base::Result<ExportedRecord> recordFrom(const SqlRow& row)
{
    ExportedRecord record;
    record.className = row.text(0);
    record.objectId = row.text(1);
    record.createdAt = row.integer(2);
    record.updatedAt = row.integer(3);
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

// Counts sessions without a look at expires_at, so the number can be higher than the sessions
// forEachAccount hands out.
base::Result<ExportedCounts> StoreExport::counts()
{
    return m_storage.database().read([](SqlSession& sql) -> base::Result<ExportedCounts> {
        ExportedCounts counts;
        const std::pair<const char*, std::size_t*> tables[] = {
            {"SELECT count(*) FROM account", &counts.accounts},
            {"SELECT count(*) FROM account_session", &counts.sessions},
            {"SELECT count(*) FROM record", &counts.records},
            {"SELECT count(*) FROM stored_file", &counts.files},
        };
        for (const auto& [text, count] : tables) {
            auto counted = sql.run(text, {}, [&, count = count](const SqlRow& row) { *count = static_cast<std::size_t>(row.integer(0)); });
            if (!counted)
                return counted.error();
        }
        return counts;
    });
}

// Lists ids and times up front and loads the bytes one file at a time, so memory here follows the
// largest file and not their sum. When a load fails, the files before it have already been
// visited.
base::Result<void> StoreExport::forEachFile(const std::function<base::Result<void>(const ExportedFile&)>& visit)
{
    using Listed = std::vector<std::pair<std::string, std::int64_t>>;
    auto listed = m_storage.database().read([](SqlSession& sql) -> base::Result<Listed> {
        Listed files;
        auto ran = sql.run("SELECT id, created_at FROM stored_file ORDER BY created_at, id", {},
            [&](const SqlRow& row) { files.emplace_back(row.text(0), row.integer(1)); });
        if (!ran)
            return ran.error();
        return files;
    });
    if (!listed)
        return listed.error();
    for (const auto& [id, createdAt] : *listed) {
        auto loaded = m_storage.files().load(id);
        if (!loaded)
            return loaded.error();
        if (auto done = visit(ExportedFile{id, createdAt, std::move(*loaded)}); !done)
            return done;
    }
    return {};
}

base::Result<void> StoreExport::forEachAccount(
    const std::function<base::Result<void>(const Account&, const std::vector<SessionGrant>&)>& visit)
{
    // One time serves the whole walk. The comparison is strict: at now = 1000 a session that
    // expires at 1000 is left out and one at 1001 is kept.
    auto now = nowMilliseconds();
    using Listed = std::vector<std::pair<Account, std::vector<SessionGrant>>>;
    auto listed = m_storage.database().read([now](SqlSession& sql) -> base::Result<Listed> {
        Listed accounts;
        std::map<std::string, std::size_t> byId;
        auto read = sql.run("SELECT object_id, username, email, password_hash FROM account ORDER BY created_at, object_id",
            {}, [&](const SqlRow& row) {
                // Positions, not pointers, because the vector may move its elements as it grows.
                byId[row.text(0)] = accounts.size();
                accounts.push_back({Account{row.text(0), row.text(1), row.text(2), row.text(3)}, {}});
            });
        if (!read)
            return read.error();
        auto sessions = sql.run("SELECT token_digest, user_id, created_at, expires_at FROM account_session"
                                " WHERE expires_at > ? ORDER BY created_at",
            {now}, [&](const SqlRow& row) {
                // A session whose account is not in the list is skipped without an error.
                auto owner = byId.find(row.text(1));
                if (owner != byId.end())
                    accounts[owner->second].second.push_back(
                        SessionGrant{"", row.text(0), row.text(1), row.integer(2), row.integer(3)});
            });
        if (!sessions)
            return sessions.error();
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

// Each page continues after the last id read, not at an offset, so earlier rows are not stepped
// over again. Ids must be above 0, where it starts. With ids 1 to 4500 the pages end at 2000, 4000
// and 4500, and a fourth, empty read ends the walk.
base::Result<void> StoreExport::forEachRecord(const std::function<base::Result<void>(const ExportedRecord&)>& visit)
{
    for (std::int64_t after = 0;;) {
        using Page = std::pair<std::vector<ExportedRecord>, std::int64_t>;
        auto page = m_storage.database().read([after](SqlSession& sql) -> base::Result<Page> {
            Page read{{}, after};
            base::Result<void> readable;
            auto ran = sql.run("SELECT class, object_id, created_at, updated_at, acl, fields, id FROM record"
                               " WHERE id > ? ORDER BY id LIMIT ?",
                {after, pageRows}, [&](const SqlRow& row) {
                    auto record = recordFrom(row);
                    if (!record) {
                        // The row callback returns nothing, so the error is kept outside it and
                        // looked at once the query has ended; the page's good rows are then
                        // dropped. If several rows fail, the last error is returned.
                        readable = record.error();
                        return;
                    }
                    read.first.push_back(std::move(*record));
                    read.second = row.integer(6);
                });
            if (!ran)
                return ran.error();
            if (!readable)
                return readable.error();
            return read;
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
