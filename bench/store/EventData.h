#pragma once

// EventData: the benchmark's Event and JoinEvent records, and the hand-indexed plain
// table that holds the same events as the baseline.
//
// Events are written through the service's own write path (server::SqliteRecordTable::create,
// the service's schema and settings; only synchronous is off while loading, which changes
// what a crash may lose, not how the rows are laid out or indexed). Nothing is ANALYZEd
// for the service: it sees its tables as it would in use. The mix: 124 towns (the search
// form's list), 19 categories, 2,000 users, a date spread over a year; half the events have
// the town's name alone as their place, half a venue and the town, as people type them.
//
//   auto ids = storebench::loadEvents(serviceFile, plainFile, 100000);   // some objectIds
//   storebench::PlainEventReader plain(plainFile);                       // one per thread
//   auto rows = plain.categoryAndTown("Music", "Girona");                // rows read

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Result.h"
#include "store/common/FieldValue.h"
#include "store/server/sqlite/SqliteHandles.h"


namespace storebench {

constexpr long long firstEventDate = 1'798'761'600'000LL; // 2027-01-01T00:00:00Z
constexpr long long searchFromDate = firstEventDate + 182LL * 24 * 3600 * 1000;

const std::vector<std::string>& townNames();
// The search form's 19 categories.
const std::vector<std::string>& categoryNames();

// Loads `count` events (and a JoinEvent for every tenth) into the service database, and
// the same events (with the answer text the service gave for each) into the plain table
// in `plainFile`; returns some objectIds of the events.
base::Result<std::vector<std::string>> loadEvents(const std::filesystem::path& serviceFile,
    const std::filesystem::path& plainFile, int count);

// Adds public events of `category` with `town` in their place, dated from `fromDate` to the
// end of the data's year (half with the town alone as their place, half with a venue), to
// the service database that loadEvents() made, until the app's search for them from
// `fromDate` finds `matches`; returns how many it finds then. The plain table is left as
// it was.
base::Result<long long> addMatchingEvents(const std::filesystem::path& serviceFile, const std::string& category,
    const std::string& town, long long matches, long long fromDate);

// Events people of the store made, as the app's new-event form saves them: `count` copies
// of `fields`, owned by account `owner` (readable by everyone, the owner may write).
struct OwnedEvents {
    std::string owner;
    store::FieldMap fields;
    long count = 0;
};

// Adds them to the service database `serviceFile` (no service running on it) through the
// service's write path, as loadEvents does; each owner's from a thread of its own, so that
// they go in commit groups, interleaved, as the service writes them.
base::Result<void> addOwnedEvents(const std::filesystem::path& serviceFile, const std::vector<OwnedEvents>& events);


// PlainEventReader: the same events in a table a person would make for these queries by
// hand: one column per field, indexes on (category, location) and (category, date,
// location) (the search's substring test read from the index), a trigram index on the
// place for searches without a category; each row keeps the record's answer text, so a query reads
// what it sends. One connection: make one reader per thread that queries.
class PlainEventReader {
public:
    explicit PlainEventReader(const std::filesystem::path& file);
    PlainEventReader(const PlainEventReader&) = delete;
    PlainEventReader& operator=(const PlainEventReader&) = delete;

    // Each returns how many rows it read (their answer texts are read too).
    std::size_t categoryAndTown(const std::string& category, const std::string& town);
    std::size_t search(const std::string& category, const std::string& text, long long fromDate);
    std::size_t byObjectId(const std::string& id);

private:
    std::size_t answerRows(sqlite3_stmt* statement);

    store::server::SqliteConnectionHandle m_handle;
    store::server::SqliteStatementHandle m_equality;
    store::server::SqliteStatementHandle m_search;
    store::server::SqliteStatementHandle m_one;
};

}
