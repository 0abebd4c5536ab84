// The accounts of zelvio-store over real HTTP: sign-up, log-in, log-out, the current
// account, changing one's own account, listing accounts, and what no answer may show.

#include "support/HttpClient.h"
#include "support/Polling.h"
#include "support/StoreCaller.h"
#include "support/StoreEngine.h"
#include "support/StoreServer.h"

#include "store/server/accounts/PasswordHasher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

using testsupport::HttpResponse;
using testsupport::StoreCaller;
using testsupport::StoreServer;
using namespace std::chrono_literals;

namespace {

// Cheap hashes: these tests are about the routes, not about the cost of Argon2id.
StoreServer::Options fastHashing(std::vector<std::string> more = {})
{
    StoreServer::Options options;
    options.arguments = {"--password-strength", "minimum"};
    // The extra arguments follow the strength pair as a flat list, so each flag must be followed
    // by its value: {"--login-window", "2"} makes four arguments in all.
    options.arguments.insert(options.arguments.end(), more.begin(), more.end());
    return options;
}

// The result depends on the name used at sign-up, not on the current one: after ana is renamed to
// ana2, her password is still password("ana"). Accounts that a test creates by posting to /users
// itself have whatever password that body gave.
std::string password(const std::string& username)
{
    return "correct horse " + username; // what StoreCaller::signUp sets
}

// Returns the bare answer and leaves the caller's headers alone. A test that wants to go on as the
// logged-in user must put the answer's sessionToken into X-Zelvio-Session itself, which also lets
// one caller try several accounts in turn.
HttpResponse logIn(StoreCaller& caller, const std::string& username, const std::string& secret)
{
    return caller.http().post("/login", nlohmann::json{{"username", username}, {"password", secret}}.dump());
}

// GoogleTest builds a new fixture object for each test and engine, so every test here has a
// StoreServer of its own and can sign up "ana" again without meeting the account of another test.
class AccountTest : public testsupport::OnEveryEngine {
protected:
    StoreServer store{onThisEngine(fastHashing())};
};

// One refused sign-up: the body to post, and the status and code that must come back.
struct SignUpCase {
    const char* name;
    nlohmann::json body;
    long status;
    const char* code;
    // Null where the exact wording is not fixed; the test then only asks for some message that is
    // not empty.
    const char* message;
};

// Each body departs from a valid account in a single point, so the expected code can only come
// from that point. Wherever a valid username is given it is "a", which the last step of the test
// relies on. A JSON brace list made only of pairs that start with a text becomes an object, hence
// the doubled braces.
const SignUpCase signUpCases[] = {
    {"no username", {{"password", "p"}, {"email", "a@example.org"}}, 400, "username_missing", "A username is required."},
    {"empty username", {{"username", ""}, {"password", "p"}, {"email", "a@example.org"}}, 400, "username_missing", "A username is required."},
    {"username not a text", {{"username", 7}, {"password", "p"}, {"email", "a@example.org"}}, 400, "invalid_body", "\"username\" must be a text."},
    {"no password", {{"username", "a"}, {"email", "a@example.org"}}, 400, "password_missing", "A password is required."},
    {"empty password", {{"username", "a"}, {"password", ""}, {"email", "a@example.org"}}, 400, "password_missing", "A password is required."},
    {"no e-mail", {{"username", "a"}, {"password", "p"}}, 400, "email_missing", "An e-mail address is required."},
    {"empty e-mail", {{"username", "a"}, {"password", "p"}, {"email", ""}}, 400, "email_missing", "An e-mail address is required."},
    {"e-mail without @", {{"username", "a"}, {"password", "p"}, {"email", "ana.example.org"}}, 400, "invalid_email", "The e-mail address is not valid."},
    {"e-mail with two @", {{"username", "a"}, {"password", "p"}, {"email", "ana@x@example.org"}}, 400, "invalid_email", "The e-mail address is not valid."},
    {"e-mail with a space", {{"username", "a"}, {"password", "p"}, {"email", "ana @example.org"}}, 400, "invalid_email", "The e-mail address is not valid."},
    {"e-mail without a dot in the domain", {{"username", "a"}, {"password", "p"}, {"email", "ana@localhost"}}, 400, "invalid_email", "The e-mail address is not valid."},
    {"e-mail with a line break", {{"username", "a"}, {"password", "p"}, {"email", "ana@example.org\r\nBcc: x@y.org"}}, 400, "invalid_email", "The e-mail address is not valid."},
    {"a field named password", {{"username", "a"}, {"password", "p"}, {"email", "a@example.org"}, {"fields", {{"password", "x"}}}}, 400, "invalid_key", "\"password\" is part of the account itself, not one of its fields."},
    {"a field named like the record's creation time", {{"username", "a"}, {"password", "p"}, {"email", "a@example.org"}, {"fields", {{"createdAt", "x"}}}}, 400, "invalid_key", "\"createdAt\" is part of the account itself, not one of its fields."},
    {"a field named like the record's change time", {{"username", "a"}, {"password", "p"}, {"email", "a@example.org"}, {"fields", {{"updatedAt", "x"}}}}, 400, "invalid_key", "\"updatedAt\" is part of the account itself, not one of its fields."},
    {"a field named like the record's id", {{"username", "a"}, {"password", "p"}, {"email", "a@example.org"}, {"fields", {{"objectId", "x"}}}}, 400, "invalid_key", nullptr},
    {"a field of a wrong kind", {{"username", "a"}, {"password", "p"}, {"email", "a@example.org"}, {"fields", {{"birthday", {{"__type", "Date"}, {"iso", "yesterday"}}}}}}, 400, "invalid_date", nullptr},
};

TEST_P(AccountTest, SignUpRefusesIncompleteOrMalformedAccountsWithAClearMessage)
{
    StoreCaller anonymous(store);
    for (const auto& scenario : signUpCases) {
        SCOPED_TRACE(scenario.name);
        auto answer = anonymous.http().post("/users", scenario.body.dump());
        EXPECT_EQ(answer.status, scenario.status);
        // value() with a default turns a missing code into an empty text, so the check fails with
        // the body printed instead of throwing.
        EXPECT_EQ(answer.json().value("code", ""), scenario.code) << answer.body;
        if (scenario.message) {
            EXPECT_EQ(answer.json().value("message", ""), scenario.message);
        } else {
            EXPECT_FALSE(answer.json().value("message", "").empty());
        }
    }
    // None of them left an account behind: the name is still free.
    auto created = anonymous.http().post("/users", nlohmann::json{{"username", "a"}, {"password", "p"}, {"email", "a@example.org"}}.dump());
    EXPECT_EQ(created.status, 201) << created.body;
}

TEST_P(AccountTest, SignUpReturnsTheAccountWithItsEmailAndASessionThatWorks)
{
    StoreCaller anonymous(store);
    // The mixed-case address and the nested Date and File values are there to prove that the
    // answer gives back what was sent, without normalizing it.
    nlohmann::json body = {{"username", "ana"}, {"password", "s3cret"}, {"email", "Ana@Example.org"},
        {"fields", {{"name", "Ana"}, {"surname", "Ruiz"}, {"birthday", testsupport::dateValue("1990-05-01T00:00:00.000Z")},
                       {"image", {{"__type", "File"}, {"name", "image.jpg"}, {"id", "abc"}}}}}};
    auto answer = anonymous.http().post("/users", body.dump());
    ASSERT_EQ(answer.status, 201) << answer.body;
    auto json = answer.json();
    EXPECT_EQ(json["user"]["username"], "ana");
    EXPECT_EQ(json["user"]["email"], "Ana@Example.org");
    EXPECT_EQ(json["user"]["fields"], body["fields"]);
    std::string token = json["sessionToken"];
    EXPECT_EQ(token.size(), 43u);

    // A plain client rather than a StoreCaller, so that the session can only be the token taken
    // from the sign-up answer.
    testsupport::HttpClient http(store.baseUrl());
    store.authorize(http);
    http.setHeader("X-Zelvio-Session", token);
    auto me = http.get("/users/me");
    ASSERT_EQ(me.status, 200) << me.body;
    // Whole objects are compared, so sign-up and /users/me must agree on every member of the
    // account, not just on those checked above.
    EXPECT_EQ(me.json(), json["user"]);
}

TEST_P(AccountTest, ASecondAccountWithTheSameUsernameIsRefused)
{
    StoreCaller::signUp(store, "ana");
    StoreCaller anonymous(store);
    auto answer = anonymous.http().post("/users",
        nlohmann::json{{"username", "ana"}, {"password", "other"}, {"email", "other@example.org"}}.dump());
    EXPECT_EQ(answer.status, 409);
    EXPECT_EQ(answer.json()["message"], "Account already exists for this username.");
    // The first account is untouched.
    EXPECT_EQ(logIn(anonymous, "ana", password("ana")).status, 200);
    // Had the refused sign-up overwritten the account, its password "other" would get in here.
    EXPECT_EQ(logIn(anonymous, "ana", "other").status, 401);
}

TEST_P(AccountTest, ASecondAccountWithTheSameEmailInAnyLetterCaseIsRefused)
{
    StoreCaller::signUp(store, "ana");
    StoreCaller anonymous(store);
    auto answer = anonymous.http().post("/users",
        nlohmann::json{{"username", "other"}, {"password", "other"}, {"email", "ANA@Example.org"}}.dump());
    EXPECT_EQ(answer.status, 409);
    EXPECT_EQ(answer.json().value("code", ""), "email_taken");
    EXPECT_EQ(answer.json().value("message", ""), "Account already exists for this e-mail address.");
    StoreCaller device(store);
    // The name "other" was free, so a 401 means that the refusal over the address came without
    // creating the account.
    EXPECT_EQ(logIn(device, "other", "other").status, 401);
    // Keeping one's own address, in another letter case, is no conflict.
    auto ana = logIn(device, "ana", password("ana")).json();
    device.http().setHeader("X-Zelvio-Session", ana["sessionToken"]);
    // The uniqueness check has to leave out the account being changed; otherwise ana would collide
    // with her own address and get 409.
    auto kept = device.http().put("/users/" + ana["user"]["objectId"].get<std::string>(), R"({"email": "Ana@example.org"})");
    EXPECT_EQ(kept.status, 200) << kept.body;
}

TEST_P(AccountTest, LogInGivesAFreshSessionAndTheOwnAccount)
{
    auto ana = StoreCaller::signUp(store, "ana", {{"name", "Ana"}});
    StoreCaller device(store);
    auto answer = logIn(device, "ana", password("ana"));
    ASSERT_EQ(answer.status, 200) << answer.body;
    auto json = answer.json();
    EXPECT_EQ(json["user"]["objectId"], ana.userId());
    EXPECT_EQ(json["user"]["email"], "ana@example.org");
    EXPECT_EQ(json["user"]["fields"]["name"], "Ana");
    // Logging in makes a new session instead of handing out the one from sign-up.
    EXPECT_NE(json["sessionToken"], ana.sessionToken());
}

TEST_P(AccountTest, AWrongPasswordAndAnUnknownUserGetTheSameAnswer)
{
    StoreCaller::signUp(store, "ana");
    StoreCaller device(store);
    auto wrongPassword = logIn(device, "ana", "wrong");
    auto unknownUser = logIn(device, "nobody", "wrong");
    // The password is right here, so only the letter case of the name can cause the refusal:
    // usernames are case-sensitive, although e-mail addresses are compared without regard to case.
    auto wrongCase = logIn(device, "ANA", password("ana"));
    for (const auto* answer : {&wrongPassword, &unknownUser, &wrongCase}) {
        EXPECT_EQ(answer->status, 401);
        EXPECT_EQ(answer->json()["message"], "Invalid username/password.");
    }
    // Equal down to the byte, so that the answer does not tell whether a username exists.
    EXPECT_EQ(wrongPassword.body, unknownUser.body);
    // An empty password is an incomplete request, answered with 400, and not a failed guess
    // answered with 401.
    auto empty = logIn(device, "ana", "");
    EXPECT_EQ(empty.status, 400);
    EXPECT_EQ(empty.json()["message"], "Both a username and a password are required.");
}

TEST_P(AccountTest, LogOutEndsOnlyThatSession)
{
    auto phone = StoreCaller::signUp(store, "ana");
    StoreCaller laptop(store);
    // A second log-in to the same account, so that two sessions are open at once and ending one
    // can be told from ending both.
    std::string laptopToken = logIn(laptop, "ana", password("ana")).json()["sessionToken"];
    laptop.http().setHeader("X-Zelvio-Session", laptopToken);

    EXPECT_EQ(phone.http().post("/logout", "").status, 200);
    auto afterLogOut = phone.http().get("/users/me");
    EXPECT_EQ(afterLogOut.status, 401);
    // The token is still sent but its session is over, hence invalid_session; a request with no
    // token at all gets session_required, as the next test shows.
    EXPECT_EQ(afterLogOut.json()["code"], "invalid_session");
    EXPECT_EQ(laptop.http().get("/users/me").status, 200);
}

TEST_P(AccountTest, AccountRoutesNeedASession)
{
    StoreCaller anonymous(store);
    auto ana = StoreCaller::signUp(store, "ana");
    // The braced list is built completely before the loop starts, so all four requests are sent
    // before the first check. The PUT names an account that exists, which rules out a missing
    // account as the reason for its refusal.
    for (auto answer : {anonymous.http().get("/users/me"), anonymous.http().post("/logout", ""),
             anonymous.http().post("/users/query", "{}"),
             anonymous.http().put("/users/" + ana.userId(), R"({"fields": {"name": "X"}})")}) {
        EXPECT_EQ(answer.status, 401);
        EXPECT_EQ(answer.json()["code"], "session_required");
    }
}

TEST_P(AccountTest, AUserChangesTheirOwnAccountButNoOtherOne)
{
    auto ana = StoreCaller::signUp(store, "ana", {{"name", "Ana"}, {"surname", "Ruiz"}});
    auto bea = StoreCaller::signUp(store, "bea", {{"name", "Bea"}});

    // A change is partial: the password is not mentioned and stays valid, as the log-in below
    // shows, and a null removes its field.
    auto changed = ana.http().put("/users/" + ana.userId(),
        R"({"username": "ana2", "email": "ana2@example.org", "fields": {"name": "Anna", "surname": null}})");
    ASSERT_EQ(changed.status, 200) << changed.body;
    EXPECT_EQ(changed.json()["username"], "ana2");
    EXPECT_EQ(changed.json()["email"], "ana2@example.org");
    // Compared as a whole to show that surname is gone rather than kept with a null value.
    EXPECT_EQ(changed.json()["fields"], (nlohmann::json{{"name", "Anna"}}));
    EXPECT_EQ(ana.http().get("/users/me").json()["fields"]["name"], "Anna");
    StoreCaller device(store);
    EXPECT_EQ(logIn(device, "ana2", password("ana")).status, 200);
    // The old name must stop working at once; with the same password, it is now an unknown user.
    EXPECT_EQ(logIn(device, "ana", password("ana")).status, 401);

    // Every row is sent with ana's session. Bea's account supplies the conflicts: her id for the
    // forbidden change, her name, and her address in other letter case.
    struct Case {
        const char* name;
        std::string path;
        const char* body;
        long status;
        const char* code;
    } cases[] = {
        {"another user's account", "/users/" + bea.userId(), R"({"fields": {"name": "Mallory"}})", 403, "forbidden"},
        {"an account that does not exist", "/users/AAAAAAAAAAAAAAAAAAAAAA", R"({"fields": {}})", 404, "not_found"},
        {"a user name that is taken", "/users/" + ana.userId(), R"({"username": "bea"})", 409, "username_taken"},
        {"another account's e-mail in other letter case", "/users/" + ana.userId(), R"({"email": "BEA@example.ORG"})", 409,
            "email_taken"},
        {"a password", "/users/" + ana.userId(), R"({"password": "new"})", 400, "password_not_changeable"},
        {"an empty user name", "/users/" + ana.userId(), R"({"username": ""})", 400, "username_missing"},
        {"a malformed e-mail", "/users/" + ana.userId(), R"({"email": "ana at example"})", 400, "invalid_email"},
        {"a field named email", "/users/" + ana.userId(), R"({"fields": {"email": "x@y.org"}})", 400, "invalid_key"},
    };
    for (const auto& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        auto answer = ana.http().put(scenario.path, scenario.body);
        EXPECT_EQ(answer.status, scenario.status) << answer.body;
        EXPECT_EQ(answer.json().value("code", ""), scenario.code);
    }
    // Nothing of the refused changes stuck.
    EXPECT_EQ(bea.http().get("/users/me").json()["fields"]["name"], "Bea");
    // The rows tried to take bea's name, an empty name and two other addresses, so the values of
    // the accepted change must still be in place.
    auto me = ana.http().get("/users/me").json();
    EXPECT_EQ(me["username"], "ana2");
    EXPECT_EQ(me["email"], "ana2@example.org");
    // The row that tried to set the password to "new" was refused, so the one from sign-up must
    // still work.
    EXPECT_EQ(logIn(device, "ana2", password("ana")).status, 200);
}

TEST_P(AccountTest, TheAccountListShowsPublicFieldsInTheAskedOrder)
{
    // Signed up as carla, ana, bea, so neither creation order nor its reverse gives ana, bea,
    // carla; only a sort by name does.
    auto carla = StoreCaller::signUp(store, "carla", {{"name", "Carla"}});
    auto ana = StoreCaller::signUp(store, "ana", {{"name", "Ana"}});
    auto bea = StoreCaller::signUp(store, "bea", {{"name", "Bea"}});

    auto answer = bea.http().post("/users/query", R"({"order": ["name"]})");
    ASSERT_EQ(answer.status, 200) << answer.body;
    auto results = answer.json()["results"];
    ASSERT_EQ(results.size(), 3u);
    std::vector<std::string> names;
    for (const auto& account : results) {
        names.push_back(account["username"]);
        // Both sides are booleans: the address must be present in the asker's own entry and absent
        // from the other two.
        EXPECT_EQ(account.contains("email"), account["objectId"] == bea.userId()) << account.dump();
    }
    EXPECT_THAT(names, ::testing::ElementsAre("ana", "bea", "carla"));

    // An account can be looked up by its id through a constraint, even when it is somebody else's.
    auto one = bea.http().post("/users/query",
        nlohmann::json{{"where", {testsupport::equals("objectId", ana.userId())}}}.dump());
    ASSERT_EQ(one.json()["results"].size(), 1u);
    EXPECT_EQ(one.json()["results"][0]["fields"]["name"], "Ana");

    // A constraint on the e-mail would reveal by its matches what the answers leave out, so the
    // key itself is refused. The limit of 1001 is the first value over the maximum.
    struct Case {
        const char* name;
        const char* body;
        const char* code;
    } refused[] = {
        {"a constraint on the e-mail", R"({"where": [{"key": "email", "op": "equals", "value": "ana@example.org"}]})", "invalid_key"},
        {"an order by password", R"({"order": ["password"]})", "invalid_key"},
        {"a limit over 1000", R"({"limit": 1001})", "invalid_query"},
    };
    for (const auto& scenario : refused) {
        SCOPED_TRACE(scenario.name);
        auto refusal = bea.http().post("/users/query", scenario.body);
        EXPECT_EQ(refusal.status, 400) << refusal.body;
        EXPECT_EQ(refusal.json().value("code", ""), scenario.code);
    }
}

// No server member, unlike AccountTest, because the test has to choose the arguments its server
// starts with.
class AccountListTest : public testsupport::OnEveryEngine {};

TEST_P(AccountListTest, TheAccountListAnswersAtMostOneHundredByDefault)
{
    // The test signs up 101 accounts from one address, so the limit on sign-ups is raised out of
    // the way.
    StoreServer store{onThisEngine(fastHashing({"--signups-per-address", "200"}))};
    auto first = StoreCaller::signUp(store, "user000");
    // With user000 this makes 101 accounts, one more than the default page holds, so the cap shows
    // as 100 results instead of 101.
    for (int i = 1; i <= 100; ++i) {
        char name[16];
        // The zero padding makes each name seven characters, which with the terminating null fits
        // the buffer.
        std::snprintf(name, sizeof name, "user%03d", i);
        StoreCaller::signUp(store, name);
    }
    EXPECT_EQ(first.http().post("/users/query", "{}").json()["results"].size(), 100u);
    EXPECT_EQ(first.http().post("/users/query", R"({"limit": 1000})").json()["results"].size(), 101u);
    // Skipping 95 of 101 accounts leaves 6, so the last page is shorter than its limit of 10.
    EXPECT_EQ(first.http().post("/users/query", R"({"limit": 10, "skip": 95})").json()["results"].size(), 6u);
}

TEST_P(AccountTest, NoAnswerShowsAPasswordHashOrAnotherUsersEmail)
{
    // Collects successes and refusals alike and checks no status: whatever a route answers, its
    // body must pass the same three searches. The requests are bea's or anonymous, so ana's
    // address has no place in any of them.
    std::vector<HttpResponse> answers;
    StoreCaller anonymous(store);
    auto ana = StoreCaller::signUp(store, "ana", {{"name", "Ana"}});
    auto bea = StoreCaller::signUp(store, "bea", {{"name", "Bea"}});
    answers.push_back(logIn(anonymous, "bea", password("bea")));
    answers.push_back(bea.http().get("/users/me"));
    answers.push_back(bea.http().post("/users/query", R"({"order": ["name"]})"));
    answers.push_back(bea.http().post("/users/query", nlohmann::json{{"where", {testsupport::equals("objectId", ana.userId())}}}.dump()));
    answers.push_back(bea.http().put("/users/" + bea.userId(), R"({"fields": {"name": "Beatriz"}})"));
    answers.push_back(bea.http().put("/users/" + ana.userId(), R"({"fields": {"name": "Mallory"}})"));
    answers.push_back(bea.http().post("/classes/_User/query", "{}"));
    answers.push_back(bea.http().get("/classes/_User/" + ana.userId()));
    // The taken name belongs to ana, and the refusal must not quote her account. The request uses
    // another address, so an echo of the input could not be mistaken for hers.
    answers.push_back(anonymous.http().post("/users", R"({"username": "ana", "password": "x", "email": "z@example.org"})"));
    for (const auto& answer : answers) {
        // Encoded Argon2 hashes start with this prefix, so the search finds any of them without
        // knowing the hash.
        EXPECT_EQ(answer.body.find("$argon2"), std::string::npos) << answer.body;
        EXPECT_EQ(answer.body.find("ana@example.org"), std::string::npos) << answer.body;
        EXPECT_EQ(answer.body.find(password("bea")), std::string::npos) << answer.body;
    }
}

// Each test starts its own server, since the limit it is about is set, or left at its default, by
// the arguments.
class AccountLimitTest : public testsupport::OnEveryEngine {};

TEST_P(AccountLimitTest, LogInsBeyondTheHashingPoolAreAnsweredBusy)
{
    StoreServer::Options options;
    // One worker and no place to wait: while one log-in is being hashed, a second has nowhere to
    // go. fastHashing is left out on purpose, because cheap hashes would be over too soon for
    // log-ins to overlap reliably.
    options.arguments = {"--hash-workers", "1", "--hash-queue", "0"};
    StoreServer store(onThisEngine(options));
    StoreCaller::signUp(store, "ana");
    // Four threads count into these, so they are atomic. The three add up to 12 attempts, but how
    // they split between success and busy depends on timing, which is why the checks ask for at
    // least one of each.
    std::atomic<int> loggedIn = 0;
    std::atomic<int> busy = 0;
    std::atomic<int> other = 0;
    std::vector<std::thread> devices;
    for (int i = 0; i < 4; ++i) {
        devices.emplace_back([&] {
            StoreCaller device(store);
            for (int attempt = 0; attempt < 3; ++attempt) {
                auto answer = logIn(device, "ana", password("ana"));
                if (answer.status == 200)
                    ++loggedIn;
                else if (answer.status == 503 && answer.json().value("code", "") == "busy")
                    ++busy;
                else
                    ++other;
            }
        });
    }
    for (auto& device : devices)
        device.join();
    EXPECT_GE(loggedIn.load(), 1);
    EXPECT_GE(busy.load(), 1);
    // A lock-out would be answered with 429 and land here, as would any unexpected error.
    EXPECT_EQ(other.load(), 0);
    // Busy answers count as no failure: the account is not locked by them.
    StoreCaller device(store);
    // All threads have been joined, so the only worker is free and a busy answer is no longer
    // possible.
    EXPECT_EQ(logIn(device, "ana", password("ana")).status, 200);
}

TEST_P(AccountLimitTest, ABurstOfLogInsAsLargeAsTheDefaultPoolsIsServedWithoutBusy)
{
    // With the default settings, the request pool in front of the hashes has twice the
    // machine's hash workers and 8 places to wait; that many log-ins at once at the real
    // cost all get in.
    StoreServer store(onThisEngine());
    StoreCaller::signUp(store, "ana");
    // On a machine with 4 default workers this is 2 * 4 + 8 = 16 log-ins. The number is computed
    // in the test, so it fits the server only while both run on the same machine with the same
    // default.
    int devices = static_cast<int>(2 * store::server::PasswordHasher::defaultWorkers() + 8);
    // Made before any thread starts, so that setting up the callers does not spread the log-ins
    // over time.
    std::vector<std::unique_ptr<StoreCaller>> callers;
    for (int i = 0; i < devices; ++i)
        callers.push_back(std::make_unique<StoreCaller>(store));
    // A starting gate: each thread counts itself in and yields until all have arrived, so the
    // log-ins leave together. Without it the early ones could finish before the last began, and
    // the pool would not be filled.
    std::atomic<int> ready = 0;
    // Sized in advance, and each thread writes only the slot of its own index, so no lock is
    // needed; the values are read after the joins.
    std::vector<int> statuses(static_cast<std::size_t>(devices));
    std::vector<std::thread> threads;
    for (int i = 0; i < devices; ++i) {
        // The index is captured by value because the loop goes on changing it; the rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, i] {
            ++ready;
            while (ready.load() < devices)
                std::this_thread::yield();
            statuses[static_cast<std::size_t>(i)] = logIn(*callers[static_cast<std::size_t>(i)], "ana", password("ana")).status;
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), devices) << ::testing::PrintToString(statuses);
}

TEST_P(AccountLimitTest, TheEleventhFailedLogInIsRefusedEvenWithTheRightPassword)
{
    // The window is short so that the test can wait it out, yet the ten guesses and the eleventh
    // attempt must all fall inside it, which the cheap hashes help to ensure.
    StoreServer store(onThisEngine(fastHashing({"--login-window", "2"})));
    StoreCaller::signUp(store, "ana");
    StoreCaller::signUp(store, "bea");
    StoreCaller device(store);
    for (int attempt = 1; attempt <= 10; ++attempt)
        ASSERT_EQ(logIn(device, "ana", "guess" + std::to_string(attempt)).status, 401) << attempt;
    // The password is right, so a 429 can only come from the count of failures, and the refusal
    // does not reveal that the guess was correct.
    auto eleventh = logIn(device, "ana", password("ana"));
    EXPECT_EQ(eleventh.status, 429);
    EXPECT_EQ(eleventh.json()["code"], "too_many_attempts");
    EXPECT_THAT(eleventh.json().value("message", ""), ::testing::StartsWith("Too many failed log-in attempts."));
    // Another account from the same address is not locked by ana's failures.
    EXPECT_EQ(logIn(device, "bea", password("bea")).status, 200);
    // Once the window has passed, the right password gets in again.
    EXPECT_TRUE(testsupport::pollUntil([&] { return logIn(device, "ana", password("ana")).status == 200; }, 10s, 250ms));
}

TEST_P(AccountLimitTest, FailuresFromOneAddressAcrossAccountsAreLimitedToo)
{
    // The limit per account is raised to 100 so that the limit of 5 per address is the one
    // reached.
    StoreServer store(onThisEngine(fastHashing({"--login-failures-per-address", "5", "--login-failures-per-account", "100"})));
    StoreCaller::signUp(store, "ana");
    StoreCaller device(store);
    // Each guess uses another username, and none of them exists, so no name collects more than one
    // failure and unknown names have to count towards the address.
    for (int attempt = 1; attempt <= 5; ++attempt)
        ASSERT_EQ(logIn(device, "someone" + std::to_string(attempt), "guess").status, 401);
    // Ana has no failures of her own and gives the right password; she is refused only for the
    // address she comes from.
    EXPECT_EQ(logIn(device, "ana", password("ana")).status, 429);
}

TEST_P(AccountLimitTest, SignUpsFromOneAddressAreLimited)
{
    // The two sign-ups that follow use up the whole allowance, so the third is refused although
    // its name and address are free.
    StoreServer store(onThisEngine(fastHashing({"--signups-per-address", "2"})));
    StoreCaller::signUp(store, "ana");
    StoreCaller::signUp(store, "bea");
    StoreCaller device(store);
    auto third = device.http().post("/users",
        nlohmann::json{{"username", "carla"}, {"password", "p"}, {"email", "carla@example.org"}}.dump());
    EXPECT_EQ(third.status, 429);
    EXPECT_EQ(third.json().value("code", ""), "too_many_requests");
    EXPECT_THAT(third.json().value("message", ""), ::testing::StartsWith("Too many sign-ups from this address."));
    // A 401 and not a 200, so the refused sign-up created no account for carla.
    EXPECT_EQ(logIn(device, "carla", "p").status, 401);
    // A refused sign-up (a taken name) spends nothing of the budget's last place either.
    EXPECT_EQ(logIn(device, "ana", password("ana")).status, 200);
}

// A fixture without a server, because here the start itself is expected to fail.
class AccountSettingsTest : public testsupport::OnEveryEngine {};

TEST_P(AccountSettingsTest, UnusableAccountSettingsKeepTheServiceFromStarting)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // A part of the error text: the full sentence for the mail URL, only the name of the
        // option for the other two.
        const char* message;
    } cases[] = {
        {"a mail URL of another scheme", {"--smtp-url", "http://mail.example.org"}, "The mail URL must start with smtp:// or smtps://."},
        {"an unknown STARTTLS mode", {"--mail-starttls", "sometimes"}, "--mail-starttls"},
        {"an unknown hashing strength", {"--password-strength", "weak"}, "--password-strength"},
    };
    for (const auto& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        StoreServer::Options options;
        // The arguments stand alone, without fastHashing, since that would add a second
        // --password-strength next to the one under test.
        options.arguments = scenario.arguments;
        try {
            // The constructor reports a failed start by throwing std::runtime_error, so the line
            // after it is reached only if the service accepted the setting.
            StoreServer store(onThisEngine(options));
            // Records the failure without leaving the test, so the remaining settings are still
            // tried.
            ADD_FAILURE() << "the service started";
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(scenario.message));
        }
    }
}

}

// TEST_P only defines tests; they run once their fixture is instantiated with parameters. Each
// fixture therefore needs its own line here, and a new one without it would not run on any engine.
ZELVIO_ON_EVERY_ENGINE(AccountTest);
ZELVIO_ON_EVERY_ENGINE(AccountListTest);
ZELVIO_ON_EVERY_ENGINE(AccountLimitTest);
ZELVIO_ON_EVERY_ENGINE(AccountSettingsTest);
