// A person's own data, on every engine: the zip of it holds every record and photo of
// theirs and nothing of anyone else's; deleting the account asks for the password again,
// then leaves no row or file of it while everyone else's stays; and a deletion of an
// account with a thousand events killed with -9 is, after a restart, wholly done or
// wholly undone.

#include "support/Polling.h"
#include "support/RawHttpConnection.h"
#include "support/StoreCaller.h"
#include "support/StoreEngine.h"
#include "support/StoreRows.h"
#include "support/StoreServer.h"
#include "support/ZipEntries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using testsupport::rowsOf;
using testsupport::StoreCaller;
using testsupport::StoreServer;
using testing::UnorderedElementsAreArray;
using namespace std::chrono_literals;

namespace {

// Fills a store with complete accounts, asks for one person's data or deletion, and checks both
// the answers over HTTP and the rows and files left behind. personWithData() makes a Person and
// notes the ids and bytes it stored; joinEvent() and shareEvent() tie people to each other's
// events; rowsNaming(), fileRows() and filesOnDisk() then look for those ids beneath the HTTP
// interface. The last test kills the server during a deletion and accepts either outcome, provided
// it is whole. quickAccounts() replaces the arguments of the options it is given, so others would
// have to be added after it.
StoreServer::Options quickAccounts(StoreServer::Options options)
{
    options.arguments = {"--password-strength", "minimum", "--signups-per-address", "1000", "--notice-tick-ms", "20"};
    return options;
}

std::string passwordOf(const std::string& username)
{
    return "correct horse " + username; // StoreCaller::signUp's
}

// A person with an account photo, two events with photos (one private), a join and a
// share made: what a real account holds.
struct Person {
    // Person is filled by position in personWithData, so the order of these fields matters there.
    StoreCaller caller;
    std::string username;
    // The public event is at 0 and the private one at 1; the tests pick them by these positions.
    std::vector<std::string> eventIds;
    // In the order of upload: the portrait at 0, the public event's photo at 1, the private
    // event's at 2.
    std::vector<std::string> photoIds;
    std::map<std::string, std::string> photoBytes;

    const std::string& id() const { return caller.userId(); }
};

// The bytes are a short text and not a real picture. Each text names its person and its use, so it
// can be told from every other and searched for in the zip. The file as the store answered it is
// returned, ready to be the image field of an account or event.
nlohmann::json uploadPhoto(Person& person, const std::string& bytes)
{
    auto uploaded = person.caller.http().post("/files/image.jpg", bytes, "image/jpeg");
    EXPECT_EQ(uploaded.status, 201) << uploaded.body;
    auto file = uploaded.json();
    person.photoIds.push_back(file.value("id", ""));
    person.photoBytes[file.value("id", "")] = bytes;
    return file;
}

// Everything is done over HTTP with the person's own session. Each step is an EXPECT, so a refused
// one is reported while the rest still runs.
Person personWithData(StoreServer& store, const std::string& username)
{
    Person person{StoreCaller::signUp(store, username, {{"name", username + " name"}}), username, {}, {}, {}};
    auto portrait = uploadPhoto(person, "portrait of " + username);
    auto updated = person.caller.http().put("/users/" + person.id(), nlohmann::json{{"fields", {{"image", portrait}}}}.dump());
    EXPECT_EQ(updated.status, 200) << updated.body;
    // Public first: this order sets the positions that the tests use in eventIds and photoIds.
    for (bool isPrivate : {false, true}) {
        auto photo = uploadPhoto(person, username + (isPrivate ? " private event" : " public event"));
        // The private event's rights name its owner alone, so another person can read it only
        // after shareEvent has granted that.
        nlohmann::json acl = isPrivate ? nlohmann::json{{person.id(), {{"read", true}, {"write", true}}}}
                                       : person.caller.defaultAcl();
        auto created = person.caller.create("Event",
            {{"userId", person.id()}, {"title", username + " meets"}, {"isPrivate", isPrivate}, {"image", photo},
                {"location", "Girona"}},
            acl);
        EXPECT_EQ(created.status, 201) << created.body;
        person.eventIds.push_back(created.json().value("objectId", ""));
    }
    return person;
}

// Expects a new join, so it is called once for a person and an event. The id returned is that of
// the join record, not of the event.
std::string joinEvent(Person& person, const std::string& eventId)
{
    auto joined = person.caller.http().put("/events/" + eventId + "/attendance", "");
    EXPECT_EQ(joined.status, 201) << joined.body;
    return joined.json()["joined"].value("objectId", "");
}

// `sharer` shares their event with `recipient` as the app does: a read grant on a
// private event, and the share record both may write.
std::string shareEvent(Person& sharer, const std::string& eventId, const Person& recipient, bool grantRead)
{
    if (grantRead) {
        // The rights are sent whole, so the sharer is named again beside the recipient, who may
        // read but not write.
        nlohmann::json acl = {{sharer.id(), {{"read", true}, {"write", true}}}, {recipient.id(), {{"read", true}}}};
        auto granted = sharer.caller.http().put("/classes/Event/" + eventId, nlohmann::json{{"ACL", acl}}.dump());
        EXPECT_EQ(granted.status, 200) << granted.body;
    }
    nlohmann::json acl = {{sharer.id(), {{"read", true}, {"write", true}}}, {recipient.id(), {{"read", true}, {"write", true}}}};
    // userId is the person shared with and currentUserId the one who shares. The zip's "received"
    // and "made" lists follow from these two.
    auto shared = sharer.caller.create("ShareEvent",
        {{"eventId", eventId}, {"userId", recipient.id()}, {"currentUserId", sharer.id()}}, acl);
    EXPECT_EQ(shared.status, 201) << shared.body;
    return shared.json().value("objectId", "");
}

// Keeps the order of the records, so comparing the result with a list of ids checks their order
// too. A record without an id gives an empty string and shows up as a difference.
std::vector<std::string> objectIdsOf(const nlohmann::json& records)
{
    std::vector<std::string> ids;
    for (const auto& record : records)
        ids.push_back(record.value("objectId", ""));
    return ids;
}

// How many rows of the store still name `id` anywhere a record, a grant, an account, a
// session or a file can.
int rowsNaming(const StoreServer& store, const std::string& id)
{
    // Matches the id anywhere in the stored text, so it finds a person in a join's or share's
    // fields as well as in the rights of someone else's event.
    std::string like = "'%" + id + "%'";
    // The counts of seven tables are added up, and the tests compare the sum with zero alone. The
    // id may be a person's or an event's, which is why pending_notice is searched by both columns.
    return rowsOf(store, "SELECT 1 FROM record WHERE object_id = '" + id + "' OR fields LIKE " + like + " OR acl LIKE " + like)
        + rowsOf(store, "SELECT 1 FROM record_grant WHERE user_id = '" + id + "'")
        + rowsOf(store, "SELECT 1 FROM account WHERE object_id = '" + id + "'")
        + rowsOf(store, "SELECT 1 FROM account_session WHERE user_id = '" + id + "'")
        + rowsOf(store, "SELECT 1 FROM password_reset WHERE user_id = '" + id + "'")
        + rowsOf(store, "SELECT 1 FROM notice_preference WHERE user_id = '" + id + "'")
        + rowsOf(store, "SELECT 1 FROM pending_notice WHERE user_id = '" + id + "' OR event_id = '" + id + "'");
}

// One query for each id, so a person's three photos count 3 when all are kept and 0 when all are
// gone.
int fileRows(const StoreServer& store, const std::vector<std::string>& fileIds)
{
    int rows = 0;
    for (const auto& id : fileIds)
        rows += rowsOf(store, "SELECT 1 FROM stored_file WHERE id = '" + id + "'");
    return rows;
}

// The files of `fileIds` in an SQLite store's folder (PostgreSQL keeps none outside rows).
int filesOnDisk(const StoreServer& store, const std::vector<std::string>& fileIds)
{
    int found = 0;
    // A stored file is named by its id alone, without an ending.
    for (const auto& id : fileIds)
        found += std::filesystem::exists(store.dataFolder() / "data" / "files" / id) ? 1 : 0;
    return found;
}

// The answer is returned unchecked, since the same call serves for wrong, empty and right
// passwords.
testsupport::HttpResponse deleteAccount(Person& person, const std::string& password)
{
    return person.caller.http().post("/users/me/delete", nlohmann::json{{"password", password}}.dump());
}

}

// Holds no store of its own: each test starts one, as one of them stops it and another kills it.
class PersonalDataTest : public testsupport::OnEveryEngine {};

TEST_P(PersonalDataTest, ThePersonsZipHoldsEveryRecordAndPhotoOfTheirsAndNothingOfAnyoneElse)
{
    StoreServer store(onThisEngine(quickAccounts({})));
    auto ana = personWithData(store, "ana");
    auto bo = personWithData(store, "bo");
    // Joins go to the public events and shares to the private ones, in both directions, so each
    // list in the zip has a record of Bo's that could wrongly be in it.
    auto anaJoin = joinEvent(ana, bo.eventIds[0]);
    auto boJoin = joinEvent(bo, ana.eventIds[0]);
    auto anaShare = shareEvent(ana, ana.eventIds[1], bo, true);
    auto boShare = shareEvent(bo, bo.eventIds[1], ana, true);

    auto downloaded = ana.caller.http().get("/users/me/data");
    ASSERT_EQ(downloaded.status, 200) << downloaded.body;
    EXPECT_EQ(downloaded.headers["content-type"], "application/zip");
    auto entries = testsupport::zipEntries(downloaded.body);

    auto account = nlohmann::json::parse(entries["account.json"]);
    EXPECT_EQ(account["objectId"], ana.id());
    EXPECT_EQ(account["username"], "ana");
    EXPECT_EQ(account["email"], "ana@example.org");
    EXPECT_EQ(account["fields"]["name"], "ana name");
    // Both events, the private one too, in the order they were created.
    EXPECT_EQ(objectIdsOf(nlohmann::json::parse(entries["events.json"])), ana.eventIds);
    // Only the join Ana made; the one Bo made of her event is his.
    EXPECT_EQ(objectIdsOf(nlohmann::json::parse(entries["joins.json"])), std::vector<std::string>{anaJoin});
    auto shares = nlohmann::json::parse(entries["shares.json"]);
    // Two shares name Ana, and each has to be in the right list: hers to Bo under "made", his to
    // her under "received".
    EXPECT_EQ(objectIdsOf(shares["made"]), std::vector<std::string>{anaShare});
    EXPECT_EQ(objectIdsOf(shares["received"]), std::vector<std::string>{boShare});
    std::vector<std::string> photoNames;
    for (const auto& [id, bytes] : ana.photoBytes) {
        photoNames.push_back("photos/" + id + ".jpg");
        EXPECT_EQ(entries["photos/" + id + ".jpg"], bytes);
    }
    std::vector<std::string> names;
    for (const auto& [name, bytes] : entries)
        if (name.starts_with("photos/"))
            names.push_back(name);
    // The names are compared as a whole set, so one photo too many fails as surely as one too few.
    EXPECT_THAT(names, UnorderedElementsAreArray(photoNames));

    // The contents of all entries in one text, so that the searches below need not know which
    // entry a leak would be in. Entry names are left out; those of the photos were checked above.
    std::string everything;
    for (const auto& [name, bytes] : entries)
        everything += bytes;
    // "$argon2" is how the usual text form of an Argon2 password hash begins, so it finds a hash
    // under whatever name it is stored.
    for (const auto& secret : {std::string("password"), std::string("$argon2"), ana.caller.sessionToken()})
        EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
    // Bo's own records, address and photos are not Ana's (her join and his share name his
    // events, which is all of his that is hers to take).
    for (const auto& others : {bo.caller.sessionToken(), std::string("bo@example.org"), boJoin, bo.photoIds[0],
             bo.photoIds[1], bo.photoIds[2], bo.photoBytes[bo.photoIds[0]]})
        EXPECT_EQ(everything.find(others), std::string::npos) << others;
}

TEST_P(PersonalDataTest, AWrongPasswordKeepsTheAccountAndTheRightOneLeavesNoRowOrFileOfIt)
{
    StoreServer store(onThisEngine(quickAccounts({})));
    auto ana = personWithData(store, "ana");
    auto bo = personWithData(store, "bo");
    auto carla = personWithData(store, "carla");
    // One place in Bo's workshop: Ana has it, Carla waits.
    auto workshop = bo.caller.create("Event", {{"userId", bo.id()}, {"title", "workshop"}, {"capacity", 1}});
    ASSERT_EQ(workshop.status, 201) << workshop.body;
    std::string workshopId = workshop.json()["objectId"];
    // Ana has to join before Carla: with one place, the order decides who has it and who waits.
    joinEvent(ana, workshopId);
    joinEvent(carla, workshopId);
    joinEvent(bo, ana.eventIds[0]);
    shareEvent(ana, ana.eventIds[1], bo, true);
    shareEvent(bo, bo.eventIds[1], ana, true);
    // Ana asked for reminders, and has a notice of Bo's moved workshop waiting.
    EXPECT_EQ(ana.caller.http().put("/users/me/notices", R"({"reminders": true})").status, 200);
    EXPECT_EQ(bo.caller.update("Event", workshopId, {{"location", "Olot"}}).status, 200);
    // The notice has to be waiting still when the account is deleted, or the count of zero at the
    // end would say nothing about this table.
    ASSERT_EQ(rowsOf(store, "SELECT 1 FROM pending_notice WHERE user_id = '" + ana.id() + "'"), 1);
    // Bo can read the event now, so the 404 he gets after the deletion is due to the deletion and
    // not to his rights.
    auto anaFromBo = bo.caller.http().get("/classes/Event/" + ana.eventIds[0]);
    ASSERT_EQ(anaFromBo.status, 200);

    // The two kinds of refusal differ: a password that does not match gives 403 and
    // wrong_password, an empty one 400 and password_missing.
    for (const std::string& wrong : {std::string("not my password"), std::string("")}) {
        auto refused = deleteAccount(ana, wrong);
        EXPECT_EQ(refused.status, wrong.empty() ? 400 : 403) << refused.body;
        EXPECT_EQ(refused.json().value("code", ""), wrong.empty() ? "password_missing" : "wrong_password");
    }
    // Ana's session and her event have both outlived the refused attempts.
    EXPECT_EQ(ana.caller.http().get("/users/me").status, 200);
    EXPECT_EQ(bo.caller.http().get("/classes/Event/" + ana.eventIds[0]).status, 200);

    auto deleted = deleteAccount(ana, passwordOf("ana"));
    ASSERT_EQ(deleted.status, 200) << deleted.body;

    // The session that worked a moment ago is refused along with the account.
    EXPECT_EQ(ana.caller.http().get("/users/me").status, 401);
    // A new caller without a session, and the right password: the account itself has to be gone
    // for this to fail.
    auto logIn = StoreCaller(store).http().post("/login",
        nlohmann::json{{"username", "ana"}, {"password", passwordOf("ana")}}.dump());
    EXPECT_EQ(logIn.status, 401);
    EXPECT_EQ(bo.caller.http().get("/classes/Event/" + ana.eventIds[0]).status, 404);
    for (const auto& id : ana.photoIds)
        EXPECT_EQ(bo.caller.http().get("/files/" + id).status, 404);
    // Carla has the place Ana left.
    auto standing = carla.caller.http().get("/events/" + workshopId + "/attendance");
    // One going and none waiting, for a capacity of 1: Carla was moved up and not merely left
    // first in the queue.
    EXPECT_EQ(standing.json()["going"], 1) << standing.body;
    EXPECT_EQ(standing.json()["waiting"], 0) << standing.body;

    // Bo hears of Ana's event he joined (the outbox's mail), and then nothing of it stays.
    EXPECT_TRUE(testsupport::pollUntil(
        [&] { return rowsOf(store, "SELECT 1 FROM pending_notice WHERE event_id = '" + ana.eventIds[0] + "'") == 0; }, 20s));
    // Stopped before the counting, so that no work of the server's own changes the rows or files
    // between one count and the next.
    store.stop();
    EXPECT_EQ(rowsNaming(store, ana.id()), 0);
    // Other people's records can name Ana's events too, as Bo's join of the first one did, and
    // they have to be gone with it.
    for (const auto& eventId : ana.eventIds)
        EXPECT_EQ(rowsNaming(store, eventId), 0) << eventId;
    EXPECT_EQ(fileRows(store, ana.photoIds), 0);
    // This says something only on the engine that keeps photos as files; on the other there are
    // none to find, before or after.
    EXPECT_EQ(filesOnDisk(store, ana.photoIds), 0);
    // Everyone else's is as it was: Bo's account, his events and photos, Carla's join.
    EXPECT_EQ(rowsOf(store, "SELECT 1 FROM account WHERE object_id IN ('" + bo.id() + "', '" + carla.id() + "')"), 2);
    EXPECT_EQ(rowsOf(store, "SELECT 1 FROM record WHERE object_id IN ('" + bo.eventIds[0] + "', '" + bo.eventIds[1]
                  + "', '" + workshopId + "')"),
        3);
    EXPECT_EQ(fileRows(store, bo.photoIds), 3);
    // An empty storage() marks the engine with files on disk, the only one where Bo's three can be
    // counted.
    if (store.storage().empty()) {
        EXPECT_EQ(filesOnDisk(store, bo.photoIds), 3);
    }
}

TEST_P(PersonalDataTest, ADeletionKilledMidwayIsWhollyDoneOrWhollyUndoneAfterARestart)
{
    StoreServer store(onThisEngine(quickAccounts({})));
    auto ana = personWithData(store, "ana");
    auto bo = personWithData(store, "bo");
    // Includes the two events that personWithData makes, so the threads below add 998.
    constexpr int eventCount = 1000;
    std::mutex mutex;
    std::vector<std::string> created;
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 8; ++writer)
        writers.emplace_back([&, writer] {
            // Each thread has a caller of its own and acts as Ana through her session token, so no
            // connection is shared between threads.
            StoreCaller caller(store);
            caller.http().setHeader("X-Zelvio-Session", ana.caller.sessionToken());
            // Each writer starts at its own number and steps by eight: writer 0 takes 0, 8, 16 and
            // writer 7 takes 7, 15, 23. Together they cover 0 to 997 once each.
            for (int i = writer; i < eventCount - 2; i += 8) {
                auto event = caller.create("Event", {{"userId", ana.id()}, {"title", "event " + std::to_string(i)},
                    {"image", nlohmann::json{{"__type", "File"}, {"name", "image.jpg"}, {"id", ana.photoIds[1]}}}});
                EXPECT_EQ(event.status, 201) << event.body;
                // The list is shared by all the writers. The ids are in the order the answers
                // came, which does not matter below.
                std::lock_guard lock(mutex);
                created.push_back(event.json().value("objectId", ""));
            }
        });
    // All writers have to be done before the list is read, and before the locals that they use by
    // reference go away.
    for (auto& writer : writers)
        writer.join();
    // Takes every 99th id, 0, 99 and so on to 891, all within the 998, so Bo joins ten different
    // events.
    for (int i = 0; i < 10; ++i)
        joinEvent(bo, created[std::size_t(i) * 99]);
    // The log line awaited below names 1000 events, so the test goes no further with any other
    // number.
    ASSERT_EQ(rowsOf(store, "SELECT 1 FROM record WHERE class = 'Event' AND fields LIKE '%" + ana.id() + "%'"), eventCount);

    std::string body = nlohmann::json{{"password", passwordOf("ana")}}.dump();
    // A raw connection, because the test must not wait for the answer: it has to watch the
    // server's output while the deletion runs. The headers that StoreCaller would send are written
    // out by hand, and the length has to be that of the body.
    testsupport::RawHttpConnection connection(store.port());
    connection.send("POST /users/me/delete HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                    "X-Zelvio-Application-Id: " + std::string(StoreServer::applicationId) + "\r\n"
                    "X-Zelvio-Client-Key: " + StoreServer::clientKey + "\r\nX-Zelvio-Session: " + ana.caller.sessionToken()
        + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    // Killed as soon as the deletion has begun: its transaction is open, or just over.
    ASSERT_TRUE(testsupport::pollUntil(
        [&] { return store.output().find("account deletion: an account with 1000 events") != std::string::npos; },
        std::chrono::seconds(30)));
    // The kill gives the server no chance to finish or tidy up; the start after it finds the data
    // as the kill left it.
    store.kill();
    store.start();

    auto events = rowsOf(store, "SELECT 1 FROM record WHERE class = 'Event' AND fields LIKE '%" + ana.id() + "%'");
    auto accounts = rowsOf(store, "SELECT 1 FROM account WHERE object_id = '" + ana.id() + "'");
    auto logIn = StoreCaller(store).http().post("/login",
        nlohmann::json{{"username", "ana"}, {"password", passwordOf("ana")}}.dump());
    // Both outcomes are right, and which one comes depends on the moment of the kill. The
    // account's row decides which set of checks applies.
    if (accounts == 1) {
        EXPECT_EQ(events, eventCount);
        EXPECT_EQ(logIn.status, 200);
        EXPECT_EQ(fileRows(store, ana.photoIds), 3);
        // The deletion would have taken Bo's joins of Ana's events as well, so all ten have to be
        // back with the account.
        EXPECT_EQ(rowsOf(store, "SELECT 1 FROM record WHERE class = 'JoinEvent' AND fields LIKE '%" + bo.id() + "%'"), 10);
    } else {
        EXPECT_EQ(rowsNaming(store, ana.id()), 0);
        EXPECT_EQ(logIn.status, 401);
        EXPECT_EQ(fileRows(store, ana.photoIds), 0);
        // Bo's joins of Ana's events went with them; his join of nothing else was there.
        EXPECT_EQ(rowsOf(store, "SELECT 1 FROM record WHERE class = 'JoinEvent'"), 0);
        // The restart removed what the kill left of the photos' files.
        EXPECT_EQ(filesOnDisk(store, ana.photoIds), 0);
    }
    // Says the rule once for both branches: 1 and 1000 or 0 and 0 pass, while no account and 400
    // events, or an account and 999, fail with both numbers shown.
    EXPECT_TRUE((accounts == 1 && events == eventCount) || (accounts == 0 && events == 0))
        << "half deleted: the account " << accounts << ", " << events << " events";
    // Bo's photos stay in either case.
    EXPECT_EQ(fileRows(store, bo.photoIds), 3);
}

ZELVIO_ON_EVERY_ENGINE(PersonalDataTest);
