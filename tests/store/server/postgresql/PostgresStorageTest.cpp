// The PostgreSQL engine's own parts, used as the service uses them: two PostgresStorage
// objects on one database stand for two instances.

#include "store/server/postgresql/PostgresRecordDialect.h"
#include "store/server/postgresql/PostgresStorage.h"

#include "support/Polling.h"
#include "support/PostgresServer.h"

#include <gtest/gtest.h>

using namespace store;
using namespace store::server;
using namespace std::chrono_literals;

namespace {

// Runs the storage against a real PostgreSQL server, mostly writing through one PostgresStorage
// and checking through another, so that a result has to come out of the database and not out of
// one object's memory. Files, grants, attempt counts and accounts are tested this way. The tests
// of older stores use SQL to put tables and indexes back to a former shape and delete that step's
// row from schema_migration; opening the store again through this helper, which migrates, then
// runs the step. The last test counts the analyses a start makes.
std::unique_ptr<PostgresStorage> openStorage(const std::string& url)
{
    auto opened = PostgresStorage::open(url);
    EXPECT_TRUE(opened) << opened.error().message;
    EXPECT_TRUE((*opened)->migrate());
    // The Result still owns the pointer here, and a unique_ptr can't be copied, so it is moved out
    // to the caller.
    return std::move(*opened);
}

class PostgresStorageTest : public testing::Test {
protected:
    // Members are initialised in the order they are declared, so the url must stay above the two
    // storages that open it. GoogleTest builds a new fixture for each test, and the second storage
    // migrates a database that the first has already migrated.
    std::string url = testsupport::PostgresServer::shared().createDatabase();
    std::unique_ptr<PostgresStorage> first = openStorage(url);
    std::unique_ptr<PostgresStorage> second = openStorage(url);
};

}

TEST_F(PostgresStorageTest, FilesKeepEveryByteAndTheirTypeAndAreServedByEveryInstance)
{
    std::string everyByte;
    for (int value = 0; value < 256; ++value)
        everyByte += static_cast<char>(value);
    // Three contents: 512 bytes holding each byte value twice, an empty file, and 3 MiB of 0xff.
    // Zero bytes would end a C string early, and 0xff never occurs in valid UTF-8, so bytes
    // handled as text anywhere on the way would be cut or refused.
    for (const std::string& bytes : {everyByte + everyByte, std::string(), std::string(3 << 20, '\xff')}) {
        auto saved = first->files().save("photo.jpg", "image/jpeg", bytes);
        ASSERT_TRUE(saved) << saved.error().message;
        auto loaded = second->files().load(saved->id);
        ASSERT_TRUE(loaded) << loaded.error().message;
        EXPECT_EQ(loaded->bytes, bytes);
        EXPECT_EQ(loaded->name, "photo.jpg");
        EXPECT_EQ(loaded->contentType, "image/jpeg");
    }
    // An id that was never saved must give notFound, which keeps it apart from the empty file
    // above, whose load succeeds with no bytes.
    auto unknown = second->files().load(std::string(43, 'A'));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().code, base::ErrorCode::notFound);
    EXPECT_EQ(first->files().save("../x", "text/plain", "x").error().reason, "invalid_file_name");
}

// A create sends its grants in the one statement that writes its rows: user ids with the
// characters that its encoding quotes reach their user, on another instance too, and no
// one else.
TEST_F(PostgresStorageTest, AGrantReachesItsUserWhateverTheCharactersOfTheUserId)
{
    // One Event with a title is stored first, so that no create in the loop is the store's first
    // Event or the first with that field.
    AccessRights warmUp;
    warmUp.publicRead = true;
    ASSERT_TRUE(first->records().create("Event", {{"title", std::string("first of its class")}}, warmUp));
    // After the plain id come those a PostgreSQL array literal would misread without quoting:
    // quotes, a backslash, braces and a comma, the bare word NULL, which would become a null, and
    // outer spaces, which would be trimmed. The last holds a two-byte UTF-8 letter.
    for (std::string userId : {"plainUser7", "with \"quotes\"", "back\\slash", "{braces,comma}", "NULL", " spaced ",
             "N\xc3\xbaria"}) {
        AccessRights rights;
        rights.grant(userId, Access::read);
        rights.grant("owner", Access::readWrite);
        auto created = first->records().create("Event", {{"title", "for " + userId}}, rights);
        ASSERT_TRUE(created) << userId << ": " << created.error().message;
        auto objectId = nlohmann::json::parse(*created)["objectId"].get<std::string>();
        // The title contains the user id, so the query fits only this round's record, and whether
        // it is found depends on the rights alone.
        QueryDescription query{"Event", {{"title", ConstraintOp::equals, "for " + userId}}, {}, std::nullopt, 0};
        auto found = second->records().query(query, userId);
        ASSERT_TRUE(found) << found.error().message;
        EXPECT_NE(found->find(objectId), std::string::npos) << userId;
        // A query by a user without a grant still succeeds; the record is simply left out of the
        // results.
        auto hidden = second->records().query(query, std::string("someoneElse"));
        ASSERT_TRUE(hidden);
        EXPECT_EQ(hidden->find(objectId), std::string::npos) << userId;
        EXPECT_TRUE(second->records().read("Event", objectId, userId)) << userId;
        // The user can see this record, so the refusal is permissionDenied. The same empty update
        // by the owner passes below, which shows that the right decides and not the update.
        auto update = second->records().update("Event", objectId, {}, std::nullopt, userId);
        ASSERT_FALSE(update) << userId << " may only read";
        EXPECT_EQ(update.error().code, base::ErrorCode::permissionDenied) << userId;
        EXPECT_TRUE(second->records().update("Event", objectId, {}, std::nullopt, std::string("owner"))) << userId;
    }
}

TEST_F(PostgresStorageTest, AnAttemptLimitCountsTheAttemptsOfEveryInstance)
{
    AttemptLimit limit{.limit = 3, .window = 10min};
    auto onFirst = first->attemptCounter("login-account", limit);
    auto onSecond = second->attemptCounter("login-account", limit);
    auto otherCounter = second->attemptCounter("reset-account", limit);
    // With a limit of 3, one attempt through each instance makes 2 and another is still allowed;
    // the third, through the first instance, reaches the limit. The second instance has counted
    // only one itself, so its wait can only come from the shared count.
    onFirst->count("user:ana");
    onSecond->count("user:ana");
    EXPECT_TRUE(onFirst->allows("user:ana"));
    onFirst->count("user:ana");
    auto wait = onSecond->waitFor("user:ana");
    // The attempts were made moments ago, so nearly the whole window of 10 minutes is left, and
    // never more than that.
    EXPECT_GT(wait, 9min);
    EXPECT_LE(wait, 10min);
    EXPECT_TRUE(onSecond->allows("user:bea")) << "keys count apart";
    EXPECT_TRUE(otherCounter->allows("user:ana")) << "counters count apart";
    EXPECT_FALSE(second->attemptCounter("signup-address", {.limit = 0, .window = 1min})->allows("address:1"))
        << "a limit of none refuses every attempt";
}

TEST_F(PostgresStorageTest, AnAccountAndItsSessionsAreOneOnEveryInstance)
{
    // The session runs from 1000 to 10'000. Times are passed in as plain numbers, so the test
    // moves through them without waiting.
    SessionGrant session{"token", "digest-1", "account-1", 1000, 10'000};
    ASSERT_TRUE(first->accounts().create({"account-1", "ana", "Ana@Example.org", "hash"}, session));
    auto taken = second->accounts().create({"account-2", "ana", "bea@example.org", "hash"},
        {"token", "digest-2", "account-2", 1000, 10'000});
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().reason, "username_taken");
    // The address differs from the stored one only in its capitals and still counts as taken; the
    // username is new, so the address alone causes the refusal.
    auto sameAddress = second->accounts().create({"account-3", "bea", "ana@EXAMPLE.org", "hash"},
        {"token", "digest-3", "account-3", 1000, 10'000});
    ASSERT_FALSE(sameAddress);
    EXPECT_EQ(sameAddress.error().reason, "email_taken");
    EXPECT_FALSE(*second->accounts().sessionUser("digest-3", 2000)) << "a refused sign-up leaves no session";

    // The star opens the Result and leaves an optional user id. The checks for false therefore
    // mean that the lookup worked and found no session.
    EXPECT_EQ(*second->accounts().sessionUser("digest-1", 2000), std::optional<std::string>("account-1"));
    // The end is exclusive: at exactly 10'000 the session is already over.
    EXPECT_FALSE(*second->accounts().sessionUser("digest-1", 10'000)) << "expired";
    ASSERT_TRUE(second->accounts().storeResetLink("account-1", "link-1", 2000, 5000));
    EXPECT_EQ(*first->accounts().resetLinkOwner("link-1", 3000), std::optional<std::string>("account-1"));
    EXPECT_TRUE(*first->accounts().spendResetLink("link-1", "account-1", "new hash", 3000));
    // At 3001 the link is still short of its end at 5000, so it is refused for having been spent.
    // The hash read next must be the one from the first use.
    EXPECT_FALSE(*second->accounts().spendResetLink("link-1", "account-1", "other hash", 3001)) << "spent once";
    EXPECT_EQ((*second->accounts().findByUsername("ana"))->passwordHash, "new hash");
    // By its own times the session would be live at 3000, as it was at 2000 above; only the
    // password change can have ended it.
    EXPECT_FALSE(*second->accounts().sessionUser("digest-1", 3000)) << "a new password ends the sessions";
}

// With synchronous_commit off, PostgreSQL reports a commit before its log is flushed, so a crash
// could lose a record the service had already acknowledged.
TEST(PostgresDurabilityTest, ACommitIsFlushedEvenWhereTheDatabaseSaysNotToWait)
{
    auto url = testsupport::PostgresServer::shared().createDatabase();
    {
        // A setting made with ALTER DATABASE applies only to sessions started afterwards, so the
        // setup has its own block and the check opens a new storage.
        auto setup = PostgresStorage::open(url);
        ASSERT_TRUE(setup) << setup.error().message;
        // ALTER DATABASE takes a name and not a bound parameter, so the name is asked of the
        // server and put into the statement.
        auto name = (*setup)->pool().use([](PostgresConnection& pg) { return pg.query("SELECT current_database()"); });
        ASSERT_TRUE(name);
        ASSERT_TRUE((*setup)->pool().use([&](PostgresConnection& pg) {
            return pg.execute("ALTER DATABASE " + name->text(0, 0) + " SET synchronous_commit = off");
        }));
    }
    auto storage = PostgresStorage::open(url);
    ASSERT_TRUE(storage) << storage.error().message;
    auto mode = (*storage)->pool().use([](PostgresConnection& pg) { return pg.query("SHOW synchronous_commit"); });
    ASSERT_TRUE(mode) << mode.error().message;
    // The database's default is now off, so "on" can only come from what the storage sets for its
    // own sessions.
    EXPECT_EQ(mode->text(0, 0), "on");
}

// A store made before long texts were indexed by their start kept whole texts in its
// indexes, so that a text past an index entry's size was refused; its schema step makes
// every class table's indexes again, after which such texts are kept and found.
TEST_F(PostgresStorageTest, AStoreWhoseIndexesHeldWholeTextsKeepsLongOnesAfterItsSchemaStep)
{
    AccessRights rights;
    rights.publicRead = true;
    // This create makes the Note table and the index on its body, which the SQL below replaces
    // with one over the whole text.
    ASSERT_TRUE(first->records().create("Note", {{"body", std::string("short")}}, rights));
    // Deleting the step's row is what makes the next migrate() run it again; without that the
    // whole-text indexes would stay.
    auto asBefore = first->pool().use([](PostgresConnection& pg) {
        return pg.execute("DROP INDEX \"class_Event_by_text_category_text_location\";"
                          " CREATE INDEX \"class_Event_by_text_category_text_location\" ON \"class_Event\""
                          " (text_category NULLS FIRST, text_location NULLS FIRST, created_at);"
                          " DROP INDEX \"class_Note_text_body\";"
                          " CREATE INDEX \"class_Note_text_body\" ON \"class_Note\" (text_body NULLS FIRST, created_at);"
                          " DELETE FROM schema_migration WHERE id = 'long-texts-1'");
    });
    ASSERT_TRUE(asBefore) << asBefore.error().message;
    // Changing numbers (0, 7919, 5831, 3743 and so on) are used because PostgreSQL may compress a
    // long value, and a repeated text could shrink enough to fit. A B-tree entry can take about a
    // third of a page, some 2700 bytes with the usual 8 kB pages, and this text has at least 4000.
    std::string longText;
    for (int i = 0; longText.size() < 4000; ++i)
        longText += std::to_string(i * 7919 % 10007) + " ";
    EXPECT_FALSE(first->records().create("Note", {{"body", longText}}, rights)) << "the index as it was refuses it";

    auto upgraded = openStorage(url);
    // Note tests the index on one text, Event the index that holds category and location together,
    // both long here.
    for (const auto& [className, fields] : std::vector<std::pair<std::string, FieldMap>>{
             {"Note", {{"body", longText}}}, {"Event", {{"category", longText}, {"location", longText}}}}) {
        SCOPED_TRACE(className);
        ASSERT_TRUE(upgraded->records().create(className, fields, rights));
        // Both Event fields hold the same text, so it doesn't matter which key comes first.
        auto key = fields.begin()->first;
        QueryDescription query{className, {{key, ConstraintOp::equals, longText}}, {}, std::nullopt, 0};
        auto found = upgraded->records().query(query, std::nullopt);
        ASSERT_TRUE(found) << found.error().message;
        EXPECT_EQ(nlohmann::json::parse(*found)["results"].size(), 1u);
    }
}

// A store made before long names were shortened let PostgreSQL cut them to 63 bytes: a
// column of a long key and its index, in a class of its own and in a declared one, and the
// table of two classes whose names begin alike, cut to one name that holds both classes'
// rows. Its schema step makes those tables again under whole names, from the records.
TEST_F(PostgresStorageTest, AStoreWhoseLongNamesWereCutFindsEveryRecordAfterItsSchemaStep)
{
    AccessRights rights;
    rights.publicRead = true;
    // The key alone has 64 bytes, one more than PostgreSQL keeps of a name.
    const std::string longKey = "body" + std::string(60, 'k');
    // Both names have 64 characters and differ only in the last, so a cut to 63 bytes makes them
    // the same, with or without a prefix.
    const std::string alike[] = {"Journal" + std::string(56, 'j') + "A", "Journal" + std::string(56, 'j') + "B"};
    ASSERT_TRUE(first->records().create("Note", {{longKey, std::string("kept")}}, rights));
    ASSERT_TRUE(first->records().create("Event", {{"title", std::string("t")}, {longKey, std::string("kept too")}}, rights));
    for (const auto& className : alike)
        ASSERT_TRUE(first->records().create(className, {}, rights));
    // The names as that version left them.
    auto shortened = postgresRecordDialect.naming();
    // These names are left at full length, and the helper below cuts them to 63 bytes as
    // PostgreSQL did. The cut comes before sqlName, so that only the bare name's bytes are
    // counted.
    TableNaming whole;
    auto cut = [](const std::string& name) { return sqlName(name.substr(0, 63)); };
    auto renameColumn = [&](const std::string& className) {
        return "ALTER TABLE " + sqlName(shortened.table(className)) + " RENAME COLUMN "
            + sqlName(shortened.column(longKey, ValueKind::text)) + " TO " + cut(whole.column(longKey, ValueKind::text)) + ";";
    };
    // The order matters: the first Journal table takes the cut name, the second's rows are copied
    // into it, and only then is the second dropped. SELECT * matches columns by position, which
    // works because both classes were created without fields and so have the same columns.
    auto asBefore = first->pool().use([&](PostgresConnection& pg) {
        return pg.execute(renameColumn("Note") + renameColumn("Event") + "ALTER INDEX "
            + sqlName(shortened.index("Note", shortened.column(longKey, ValueKind::text))) + " RENAME TO "
            + cut(whole.index("Note", whole.column(longKey, ValueKind::text))) + "; ALTER TABLE "
            + sqlName(shortened.table(alike[0])) + " RENAME TO " + cut(whole.table(alike[0])) + "; INSERT INTO "
            + cut(whole.table(alike[0])) + " SELECT * FROM " + sqlName(shortened.table(alike[1])) + "; DROP TABLE "
            + sqlName(shortened.table(alike[1])) + "; DELETE FROM schema_migration WHERE id = 'long-names-1'");
    });
    ASSERT_TRUE(asBefore) << asBefore.error().message;
    // Counts the results seen without a user, which is enough as every record here is publicly
    // readable. It returns a value, so it uses EXPECT_TRUE: GoogleTest's ASSERT macros need a
    // function returning void.
    auto found = [](PostgresStorage& storage, const std::string& className, std::vector<Constraint> where) {
        auto answer = storage.records().query({className, std::move(where), {}, std::nullopt, 0}, std::nullopt);
        EXPECT_TRUE(answer) << answer.error().message;
        return answer ? nlohmann::json::parse(*answer)["results"].size() : 0u;
    };
    // Opened without migrate(), unlike openStorage, so that the store is seen while its names are
    // still cut.
    auto before = PostgresStorage::open(url);
    ASSERT_TRUE(before);
    EXPECT_EQ(found(**before, "Note", {{longKey, ConstraintOp::equals, std::string("kept")}}), 0u)
        << "the cut column is not the key's";

    auto upgraded = openStorage(url);
    EXPECT_EQ(found(*upgraded, "Note", {{longKey, ConstraintOp::equals, std::string("kept")}}), 1u);
    EXPECT_EQ(found(*upgraded, "Event", {{longKey, ConstraintOp::equals, std::string("kept too")}}), 1u);
    // The shared table held two rows, one of each class; finding one for each name shows that the
    // step has separated them.
    for (const auto& className : alike)
        EXPECT_EQ(found(*upgraded, className, {}), 1u) << className;
    // A record written after the step must land in the same column as the one the step restored,
    // so the range query finds both.
    ASSERT_TRUE(upgraded->records().create("Note", {{longKey, std::string("new")}}, rights));
    EXPECT_EQ(found(*upgraded, "Note", {{longKey, ConstraintOp::atLeast, std::string("")}}), 2u);
}

// The service analyzes at start the record tables that need it (a store just made or moved
// in), and a restart with their statistics current samples none of them again: on a big
// store that would only delay the start.
TEST(PostgresStatisticsTest, AStartAnalyzesTheRecordTablesNeverAnalyzedAndARestartNoneAgain)
{
    auto url = testsupport::PostgresServer::shared().createDatabase();
    // Gives the number of ANALYZE commands run on the table and its estimated live rows.
    // analyze_count leaves out the runs of autovacuum, which PostgreSQL counts separately, so a
    // background run can't upset the exact counts below.
    auto analyses = [&](const std::string& table) {
        auto connection = PostgresConnection::open(url);
        EXPECT_TRUE(connection);
        auto rows = (*connection)->query(
            "SELECT analyze_count, n_live_tup FROM pg_stat_user_tables WHERE relname = $1", {table});
        EXPECT_TRUE(rows && rows->count() == 1);
        return std::make_pair(rows->integer(0, 0), rows->integer(0, 1));
    };
    {
        auto writer = openStorage(url);
        AccessRights rights;
        rights.publicRead = true;
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(writer->records().create("Event", {{"title", "event " + std::to_string(i)}}, rights));
    }
    // The writers' sessions report their rows as they end.
    ASSERT_TRUE(testsupport::pollUntil([&] { return analyses("class_Event").second == 50; }, 30s));
    // The storage is a temporary that is closed at the end of the statement, so its sessions are
    // over before the counts are read, and the next call is a real restart.
    ASSERT_TRUE(openStorage(url)->prepareToServe());
    auto first = analyses("class_Event").first;
    EXPECT_EQ(first, 1);
    EXPECT_EQ(analyses("record").first, 1);
    ASSERT_TRUE(openStorage(url)->prepareToServe());
    EXPECT_EQ(analyses("class_Event").first, first) << "a restart with nothing changed";
    EXPECT_EQ(analyses("record").first, 1);
}
