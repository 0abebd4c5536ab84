/*
 * Writes generated events into a service store through its own record table and, beside it, into a
 * hand-made SQLite table that PlainEventReader queries as a baseline. loadEvents drives both: the
 * JSON answer of each create supplies the objectId and is stored whole in the plain table, so the
 * two hold the same events. Draws come from a seeded generator, which makes their order part of
 * the data. addOwnedEvents and addMatchingEvents then add to the service store only. Store
 * failures come back as base::Result, while plain table failures are thrown.
 */
#include "store/EventData.h"

#include "store/server/sqlite/SqliteDatabase.h"
#include "store/server/sqlite/SqliteRecordTable.h"
#include "store/server/sqlite/SqliteSchema.h"
#include "support/TestPaths.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

#include <sqlite3.h>

namespace storebench {

using namespace store;
using namespace store::server;

namespace {

// The UNIQUE object_id gives byObjectId its index and makes a repeated id fail in
// PlainWriter::add. The answer column holds the finished JSON, so a read has nothing to assemble.
const char* plainSchema = R"sql(
CREATE TABLE event (id INTEGER PRIMARY KEY, object_id TEXT NOT NULL UNIQUE, category TEXT, location TEXT,
    date INTEGER, answer TEXT NOT NULL);
CREATE INDEX event_category_location ON event(category, location);
CREATE INDEX event_category_date ON event(category, date, location);
CREATE VIRTUAL TABLE event_location USING fts5(location, tokenize = 'trigram case_sensitive 1');
)sql";

// DONE and ROW count as success because the results of sqlite3_step come through here too. The
// message belongs to the latest call on the connection, so check has to follow the call it judges
// directly.
void check(sqlite3* handle, int code)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(std::string("plain table: ") + sqlite3_errmsg(handle));
}

SqliteStatementHandle prepare(sqlite3* handle, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    // PERSISTENT tells SQLite that the statement will be kept and reused many times; the length -1
    // means the text ends at its NUL.
    check(handle, sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr));
    return SqliteStatementHandle(statement);
}

SqliteConnectionHandle openFile(const std::filesystem::path& file, int flags)
{
    sqlite3* opened = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &opened, flags, nullptr);
    // SQLite usually hands back a connection even when opening fails. It is wrapped before the
    // check so that it has an owner if check throws, and check needs it for the message.
    SqliteConnectionHandle handle(opened);
    check(handle.get(), code);
    return handle;
}

// The plain table, filled in one transaction beside the service's loading.
class PlainWriter {
public:
    explicit PlainWriter(const std::filesystem::path& file)
        : m_handle(openFile(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
    {
        // The order matters: the journal mode cannot be switched to WAL inside a transaction, so
        // BEGIN comes last. The schema is therefore already committed, and the transaction stays
        // open until finish. A file that already has these tables fails here.
        for (const char* sql : {"PRAGMA journal_mode=WAL", plainSchema, "BEGIN"})
            check(m_handle.get(), sqlite3_exec(m_handle.get(), sql, nullptr, nullptr, nullptr));
        // Prepared only now because SQLite resolves table names while preparing, so the schema
        // must exist first.
        m_insert = prepare(m_handle.get(),
            "INSERT INTO event(object_id, category, location, date, answer) VALUES (?1, ?2, ?3, ?4, ?5)");
        // last_insert_rowid() gives the text row the id of the event row inserted just before it,
        // so m_text must run straight after m_insert on this connection.
        m_text = prepare(m_handle.get(), "INSERT INTO event_location(rowid, location) VALUES (last_insert_rowid(), ?1)");
    }

    void add(const std::string& objectId, const std::string& category, const std::string& location, long long date,
        const std::string& answer)
    {
        auto* insert = m_insert.get();
        sqlite3_bind_text(insert, 1, objectId.data(), static_cast<int>(objectId.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, category.data(), static_cast<int>(category.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, location.data(), static_cast<int>(location.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 4, date);
        sqlite3_bind_text(insert, 5, answer.data(), static_cast<int>(answer.size()), SQLITE_TRANSIENT);
        check(m_handle.get(), sqlite3_step(insert));
        // A stepped statement refuses new bindings until it is reset, so without this the next add
        // could not bind its values.
        sqlite3_reset(insert);
        sqlite3_bind_text(m_text.get(), 1, location.data(), static_cast<int>(location.size()), SQLITE_TRANSIENT);
        check(m_handle.get(), sqlite3_step(m_text.get()));
        sqlite3_reset(m_text.get());
    }

    // The baseline gets what a careful person gives a hand-made table: statistics.
    void finish()
    {
        // Nothing added is kept until this COMMIT: a load that stops early leaves the plain file
        // with its schema and no rows. ANALYZE follows so that it sees the complete table.
        check(m_handle.get(), sqlite3_exec(m_handle.get(), "COMMIT; ANALYZE", nullptr, nullptr, nullptr));
    }

private:
    // Declared before the statements because members are destroyed in reverse order: the
    // statements go first, then the connection they belong to.
    SqliteConnectionHandle m_handle;
    SqliteStatementHandle m_insert;
    SqliteStatementHandle m_text;
};

std::string objectIdOf(const std::string& answer)
{
    return nlohmann::json::parse(answer).at("objectId").get<std::string>();
}

// The service database with its schema, synchronous off while it is loaded.
base::Result<std::unique_ptr<SqliteDatabase>> openForLoading(const std::filesystem::path& serviceFile)
{
    auto database = SqliteDatabase::open(serviceFile);
    if (!database)
        return database.error();
    MigrationList migrations;
    addSqliteSchemaSteps(migrations);
    if (auto done = (*database)->migrate(migrations); !done)
        return done.error();
    // The setting belongs to this connection and is not stored in the file. SQLite then no longer
    // waits for the disk, so a power cut during loading can damage the database.
    if (auto done = (*database)->run([](SqliteConnection& sql) { return sql.execute("PRAGMA synchronous=OFF"); }); !done)
        return done.error();
    return database;
}

// How many events of the service database the app's search finds: public, of `category`,
// with `town` in their place, from `fromDate` on.
base::Result<long long> countMatches(SqliteDatabase& database, const std::string& category, const std::string& town,
    long long fromDate)
{
    long long count = 0;
    auto counted = database.run([&](SqliteConnection& sql) {
        // instr is case-sensitive and returns a position counted from 1, or 0 if absent: "Girona"
        // in "Venue 12, Girona" gives 11. The braced values bind to ?1, ?2 and ?3 in order.
        return sql.run("SELECT count(*) FROM class_Event WHERE text_category = ?1 AND instr(text_location, ?2) > 0"
                         " AND date_date >= ?3 AND boolean_isPrivate = 0",
            {category, town, static_cast<std::int64_t>(fromDate)},
            [&](const SqlRow& row) { count = row.integer(0); });
    });
    if (!counted)
        return counted.error();
    return count;
}

// One event as the app writes it (the bench's own numbering and owner).
struct EventShape {
    int number;
    std::string owner;
    std::string category;
    std::string place;
    long long date;
    bool isPrivate;
};

base::Result<std::string> createEvent(SqliteRecordTable& records, std::mt19937& random, const EventShape& event)
{
    // Latitude is drawn before longitude, since a braced list is evaluated left to right; a draw
    // of 250 gives latitude 41.25. Moving or adding a draw changes every later event of the same
    // seed.
    FieldMap fields = {{"userId", event.owner}, {"title", "Event " + std::to_string(event.number)},
        {"description", std::string("An evening of things to do and people to meet")}, {"category", event.category},
        {"location", event.place}, {"latitude", 41.0 + (random() % 1000) / 1000.0},
        {"longitude", 2.0 + (random() % 1000) / 1000.0}, {"isPrivate", event.isPrivate},
        {"date", Date(std::chrono::milliseconds(event.date))},
        {"image", FileReference{"image.jpg", "x" + std::to_string(event.number)}}};
    AccessRights rights;
    // Private events get public read rights as well: isPrivate is only a field here, which is why
    // countMatches filters on it itself.
    rights.publicRead = true;
    rights.grant(event.owner, Access::readWrite);
    return records.create("Event", fields, rights);
}

}

const std::vector<std::string>& categoryNames()
{
    static const std::vector<std::string> names = {"Arts", "Music", "Sports", "Food", "Healty", "Science", "Technology",
        "Business", "Education", "Family", "Film", "Fashion", "Games", "Literature", "Nature", "Party", "Politics",
        "Religion", "Travel"};
    return names;
}

const std::vector<std::string>& townNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> read;
        std::ifstream file(testsupport::sourceDir() / "tests/Model/data/town-names.txt");
        for (std::string line; std::getline(file, line);)
            if (!line.empty())
                read.push_back(line);
        // Callers take a random number modulo the size of this list, so an empty one would divide
        // by zero. After a throw the static stays uninitialized, and the next call reads the file
        // again.
        if (read.empty())
            throw std::runtime_error("no town names in tests/Model/data/town-names.txt");
        return read;
    }();
    return names;
}

base::Result<std::vector<std::string>> loadEvents(const std::filesystem::path& serviceFile,
    const std::filesystem::path& plainFile, int count)
{
    auto database = openForLoading(serviceFile);
    if (!database)
        return database.error();
    SqliteRecordTable records(**database);
    PlainWriter plain(plainFile);
    const auto& towns = townNames();
    // The fixed seed repeats the same towns, places, dates and owners for the same count, as long
    // as the order of draws below and the two name lists stay unchanged.
    std::mt19937 random(7);
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
        std::string town = towns[random() % towns.size()];
        // About half the places are the bare town and half look like "Venue 123, Girona". An
        // equality query on the town finds only the first kind, a contains query both.
        std::string place = random() % 2 ? town : "Venue " + std::to_string(random() % 500) + ", " + town;
        const std::string& category = categoryNames()[random() % categoryNames().size()];
        // 525600 minutes are 365 days, so dates fall on whole minutes from firstEventDate to one
        // minute short of 365 days later.
        long long date = firstEventDate + static_cast<long long>(random() % 525600) * 60'000LL;
        std::string owner = "user" + std::to_string(random() % 2000);
        bool isPrivate = random() % 10 == 0;
        auto created = createEvent(records, random, {i, owner, category, place, date, isPrivate});
        if (!created)
            return created.error();
        auto id = objectIdOf(*created);
        plain.add(id, category, place, date, *created);
        if (ids.size() < 100)
            ids.push_back(id);
        // Events 0, 10, 20 and so on get one JoinEvent record each, so 25 events give 3. It goes
        // to the service store only.
        if (i % 10 == 0) {
            std::string joiner = "user" + std::to_string(random() % 2000);
            AccessRights joinRights;
            joinRights.publicRead = true;
            joinRights.grant(joiner, Access::readWrite);
            if (auto joined = records.create("JoinEvent", {{"userId", joiner}, {"eventId", id}}, joinRights); !joined)
                return joined.error();
        }
    }
    plain.finish();
    return ids;
}

base::Result<void> addOwnedEvents(const std::filesystem::path& serviceFile, const std::vector<OwnedEvents>& events)
{
    auto database = SqliteDatabase::open(serviceFile);
    if (!database)
        return database.error();
    if (auto done = (*database)->run([](SqliteConnection& sql) { return sql.execute("PRAGMA synchronous=OFF"); }); !done)
        return done.error();
    SqliteRecordTable records(**database);
    // Each owner's on a thread of its own, as the service writes them: in commit groups,
    // the owners' events interleaved.
    std::vector<std::thread> threads;
    // Guards failure, which several threads may set; the last one to write wins. A failing thread
    // stops only itself, and events already created stay.
    std::mutex failureMutex;
    std::optional<base::Error> failure;
    for (const auto& owned : events)
        threads.emplace_back([&] {
            AccessRights rights;
            rights.publicRead = true;
            rights.grant(owned.owner, Access::readWrite);
            for (long i = 0; i < owned.count; ++i) {
                if (auto created = records.create("Event", owned.fields, rights); !created) {
                    std::lock_guard lock(failureMutex);
                    failure = created.error();
                    return;
                }
            }
        });
    // Joining must come before failure is read without the lock and before the locals the threads
    // use by reference go away.
    for (auto& thread : threads)
        thread.join();
    if (failure)
        return *failure;
    return {};
}

// NOMUTEX drops SQLite's own locking on this connection, so one reader must not be used by two
// threads at once. Its prepared statements also carry bindings from call to call.
PlainEventReader::PlainEventReader(const std::filesystem::path& file)
    : m_handle(openFile(file, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX))
{
    m_equality = prepare(m_handle.get(), "SELECT answer FROM event WHERE category = ?1 AND location = ?2 ORDER BY id LIMIT 100");
    m_search = prepare(m_handle.get(),
        "SELECT answer FROM event WHERE category = ?1 AND date >= ?3 AND instr(location, ?2) > 0"
        " ORDER BY date, id LIMIT 100");
    m_one = prepare(m_handle.get(), "SELECT answer FROM event WHERE object_id = ?1");
}

std::size_t PlainEventReader::answerRows(sqlite3_stmt* statement)
{
    std::size_t rows = 0;
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, 0));
    }
    sqlite3_reset(statement);
    // The byte total feeds the result, so the answers' lengths are really asked for; rows whose
    // answers are all empty count as 0.
    return bytes > 0 ? rows : 0;
}

std::size_t PlainEventReader::categoryAndTown(const std::string& category, const std::string& town)
{
    // STATIC makes SQLite keep the pointer instead of copying. That holds here because the strings
    // outlive the call and the next call binds anew before stepping.
    sqlite3_bind_text(m_equality.get(), 1, category.data(), static_cast<int>(category.size()), SQLITE_STATIC);
    sqlite3_bind_text(m_equality.get(), 2, town.data(), static_cast<int>(town.size()), SQLITE_STATIC);
    return answerRows(m_equality.get());
}

std::size_t PlainEventReader::search(const std::string& category, const std::string& text, long long fromDate)
{
    sqlite3_bind_text(m_search.get(), 1, category.data(), static_cast<int>(category.size()), SQLITE_STATIC);
    sqlite3_bind_text(m_search.get(), 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    sqlite3_bind_int64(m_search.get(), 3, fromDate);
    return answerRows(m_search.get());
}

std::size_t PlainEventReader::byObjectId(const std::string& id)
{
    sqlite3_bind_text(m_one.get(), 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
    return answerRows(m_one.get());
}

// Tops the store up to `matches` events that countMatches finds and returns the new total. If
// enough exist already, nothing is added.
base::Result<long long> addMatchingEvents(const std::filesystem::path& serviceFile, const std::string& category,
    const std::string& town, long long matches, long long fromDate)
{
    auto database = openForLoading(serviceFile);
    if (!database)
        return database.error();
    auto already = countMatches(**database, category, town, fromDate);
    if (!already)
        return already.error();
    SqliteRecordTable records(**database);
    std::mt19937 random(static_cast<std::mt19937::result_type>(matches));
    // What remains of the 365 days after fromDate: starting 100 days in leaves 265 days, or 381600
    // minutes. fromDate must lie at least a minute before the end, because the minutes are a
    // divisor below.
    long long span = firstEventDate + 365LL * 24 * 3600 * 1000 - fromDate;
    // With 30 present and 100 wanted, this adds 70, numbered 30 to 99. Each one counts: its place
    // contains the town, its date is not before fromDate, and it is not private.
    for (long long i = *already; i < matches; ++i) {
        std::string place = random() % 2 ? town : "Venue " + std::to_string(random() % 500) + ", " + town;
        long long date = fromDate + static_cast<long long>(random() % static_cast<unsigned long long>(span / 60'000)) * 60'000LL;
        std::string owner = "user" + std::to_string(random() % 2000);
        if (auto created = createEvent(records, random, {static_cast<int>(i), owner, category, place, date, false}); !created)
            return created.error();
    }
    return countMatches(**database, category, town, fromDate);
}

}
