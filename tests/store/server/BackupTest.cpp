// zelvio-store backup and restore, as an operator runs them: a backup of a store on SQLite
// taken while 32 callers write to it, put back into an empty data folder, holds every
// write acknowledged before the backup began, photos included, and its database passes
// SQLite's integrity check; the writers were refused nothing meanwhile. What the commands
// cannot do (a folder that is not empty, a store on PostgreSQL, a backup that lacks a
// file) they refuse with a sentence, changing nothing.

#include "support/ProgramRun.h"
#include "support/StoreCaller.h"
#include "support/StoreServer.h"
#include "support/StoreWriters.h"
#include "support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <sqlite3.h>

using namespace std::chrono_literals;
using testsupport::StoreServer;
using ::testing::HasSubstr;

namespace {

// Puts the store's binary in front of the arguments and waits up to 120 seconds for it to exit, so
// a command's status and output can be checked together.
testsupport::ProgramExit runStore(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {testsupport::storeBinary().string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return testsupport::runToExit(command, 120s);
}

// Fixes the engine to SQLite, since the backup command refuses PostgreSQL. A path makes the
// service run on that folder, which is how a restored copy is started.
StoreServer::Options onSqlite(std::filesystem::path data = {})
{
    StoreServer::Options options;
    options.engine = testsupport::StoreEngine::sqlite;
    options.data = std::move(data);
    return options;
}

// Joins the rows of SQLite's own check into one string. A sound database answers with the single
// row "ok", so anything else, including the empty string left when the file cannot be opened,
// fails a comparison with "ok". Opening read-only also keeps a missing file from being created.
std::string integrityOf(const std::filesystem::path& database)
{
    sqlite3* connection = nullptr;
    sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
    std::string answer;
    sqlite3_exec(connection, "PRAGMA integrity_check", [](void* into, int, char** values, char**) {
        *static_cast<std::string*>(into) += values[0] ? values[0] : "NULL";
        // Any value but zero would make sqlite3_exec stop after this row.
        return 0;
    }, &answer, nullptr);
    // SQLite hands out a connection even when opening fails, so it is closed on that path too.
    sqlite3_close(connection);
    return answer;
}

// Every file under `folder` with its bytes: what "changes nothing" is held against.
std::map<std::string, std::string> contentsOf(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> contents;
    // With an error code, a folder that does not exist gives an empty map instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        std::ostringstream bytes;
        if (entry.is_regular_file())
            bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        // Folders get an entry with empty contents, so a command that only created a folder is
        // noticed as well.
        contents[std::filesystem::relative(entry.path(), folder).string()] = bytes.str();
    }
    return contents;
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this statement, before any
    // command looks at the file.
    std::ofstream(path) << text;
}

}

TEST(BackupTest, ABackupTakenUnderWritersRestoresEveryWriteAcknowledgedBeforeItBegan)
{
    StoreServer store(onSqlite());
    testsupport::StoreWriters writers(store, 32);
    ASSERT_TRUE(writers.waitForAcknowledged(1500, 120s)) << writers.acknowledgedCount() << " writes in two minutes";

    testsupport::TemporaryFolder backups;
    auto backupFolder = backups.path() / "2026-11-02";
    // This list must be taken before the command starts. Writes acknowledged while it runs may or
    // may not be in the copy, so only the earlier ones can be demanded of the restored store.
    auto before = writers.acknowledged();
    auto backup = runStore({"backup", backupFolder.string(), "--data", (store.dataFolder() / "data").string()});
    // The difference counts what was acknowledged while the command ran: 1500 before and 2100
    // after give 600.
    auto duringBackup = writers.acknowledgedCount() - before.size();
    ASSERT_EQ(backup.status, 0) << backup.output;
    EXPECT_THAT(backup.output, HasSubstr("Backed up"));
    // The writers go on a little past the backup, so that the copy is taken mid-stream.
    ASSERT_TRUE(writers.waitForAcknowledged(before.size() + duringBackup + 100, 60s));
    writers.stop();
    EXPECT_EQ(writers.refusals(), 0u) << "writes were refused while the backup ran";
    RecordProperty("writes_acknowledged_during_the_backup", static_cast<int>(duringBackup));

    testsupport::TemporaryFolder restoredData;
    // This folder does not exist yet; the restore has to create it.
    auto data = restoredData.path() / "data";
    auto restored = runStore({"restore", backupFolder.string(), "--data", data.string()});
    ASSERT_EQ(restored.status, 0) << restored.output;
    // Checked before a service starts on the folder, so the answer is about the file as the
    // restore left it.
    EXPECT_EQ(integrityOf(data / "store.sqlite"), "ok");

    StoreServer restoredStore(onSqlite(data));
    testsupport::expectEveryWriteIn(restoredStore, before);
}

// Prepares one good backup and several unsuitable folders, runs each refused command, and compares
// all of them with a snapshot taken beforehand. The served folder lies outside that snapshot and
// is checked through the service at the end.
TEST(BackupTest, WhatTheCommandsCannotDoIsRefusedWithASentenceAndChangesNothing)
{
    StoreServer store(onSqlite());
    testsupport::StoreCaller caller(store);
    auto photo = caller.http().post("/files/image.jpg", "bytes", "image/jpeg");
    ASSERT_EQ(photo.status, 201);
    ASSERT_EQ(caller.create("Event", {{"title", "Kept"}, {"image", photo.json()}}).status, 201);
    auto served = store.dataFolder() / "data";

    testsupport::TemporaryFolder folder;
    auto backup = folder.path() / "backup";
    ASSERT_EQ(runStore({"backup", backup.string(), "--data", served.string()}).status, 0);
    auto incomplete = folder.path() / "incomplete";
    std::filesystem::copy(backup, incomplete, std::filesystem::copy_options::recursive);
    // A photo is stored under its id, so removing that one file leaves a backup whose database
    // refers to a file it does not have.
    std::filesystem::remove(incomplete / "files" / photo.json()["id"].get<std::string>());
    // No service runs on this copy, so the refusal has to come from the folder's contents and not
    // from a running holder.
    auto stopped = folder.path() / "stopped";
    std::filesystem::copy(served, stopped, std::filesystem::copy_options::recursive);
    writeFile(folder.path() / "occupied" / "notes.txt", "mine");
    writeFile(folder.path() / "not-a-backup" / "notes.txt", "mine");
    // Only a name: the test never creates this folder, so if it exists at the end, a refused
    // command made it.
    auto fresh = folder.path() / "fresh";

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* sentence;
    } cases[] = {
        {"a backup into a folder that holds something", {"backup", (folder.path() / "occupied").string(), "--data",
            served.string()}, "is not empty: a backup goes into a new folder"},
        {"a backup of a folder with no store", {"backup", (folder.path() / "new").string(), "--data", fresh.string()},
            "There is no store database at"},
        {"a backup of a store on PostgreSQL", {"backup", (folder.path() / "new").string(), "--data", fresh.string(),
            "--storage", "postgresql://zelvio@127.0.0.1/zelvio"}, "back it up with PostgreSQL's own pg_dump"},
        {"a restore into the folder a service serves", {"restore", backup.string(), "--data", served.string()},
            "is not empty: a backup is restored into an empty data folder only"},
        {"a restore into a stopped store's folder", {"restore", backup.string(), "--data", stopped.string()},
            "is not empty"},
        {"a restore into a folder that holds something", {"restore", backup.string(), "--data",
            (folder.path() / "occupied").string()}, "is not empty"},
        {"a restore of a folder that is no backup", {"restore", (folder.path() / "not-a-backup").string(), "--data",
            fresh.string()}, "There is no backup in"},
        {"a restore of a backup that lacks a photo", {"restore", incomplete.string(), "--data", fresh.string()},
            "The backup lacks the file"},
        {"a restore onto PostgreSQL", {"restore", backup.string(), "--data", fresh.string(), "--storage",
            "postgresql://zelvio@127.0.0.1/zelvio"}, "pg_restore"},
    };
    // Taken after the last preparation and before the first command. One snapshot serves every
    // case, because none of them may change anything.
    auto everything = contentsOf(folder.path());
    for (const auto& scenario : cases) {
        auto refused = runStore(scenario.arguments);
        // Success exits with 0 and a refusal with 2. As the cases share that status, the sentence
        // is what tells the reasons apart.
        EXPECT_EQ(refused.status, 2) << scenario.name << ": " << refused.output;
        EXPECT_THAT(refused.output, HasSubstr(scenario.sentence)) << scenario.name;
        EXPECT_EQ(contentsOf(folder.path()), everything) << scenario.name << " changed a folder";
    }
    EXPECT_FALSE(std::filesystem::exists(fresh)) << "a refused restore made the data folder";
    testsupport::StoreCaller still(store);
    EXPECT_EQ(testsupport::objectIds(still.query("Event", {})).size(), 1u) << "the served store changed";
}
