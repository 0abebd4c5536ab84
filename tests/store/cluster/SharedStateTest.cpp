// Any instance serves any request: what one instance makes (a session, a count of failed
// log-ins, a mailed reset link) holds on every other, because it is kept in the one
// database they share. Each step goes straight to a named instance, so that no step can
// land on the instance that made the state by chance.

#include "store/cluster/ClusterFixture.h"
#include "support/Polling.h"
#include "support/SmtpServer.h"

#include <gmock/gmock.h>

#include <regex>

using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace std::chrono_literals;

namespace {

std::string credentials(const std::string& username, const std::string& password)
{
    return nlohmann::json{{"username", username}, {"password", password}}.dump();
}

std::string signUpBody(const std::string& username)
{
    return nlohmann::json{{"username", username}, {"password", "correct horse " + username},
        {"email", username + "@example.org"}}
        .dump();
}

class SharedStateTest : public ClusterFixture {
protected:
    // Derived fixtures hand their options through here to ClusterFixture; tests written directly
    // on this class pass none.
    explicit SharedStateTest(std::vector<std::string> arguments = {})
        : ClusterFixture(std::move(arguments))
    {
    }
};

TEST_F(SharedStateTest, ASessionMadeOnOneInstanceWorksOnEveryOtherUntilItEndsOnAnyOfThem)
{
    auto signedUp = instanceClient(0)->post("/users", signUpBody("ana"));
    ASSERT_EQ(signedUp.status, 201) << signedUp.body;
    std::string token = signedUp.json()["sessionToken"];
    std::string userId = signedUp.json()["user"]["objectId"];
    // Instance 0 made the session and is asked too, so a token that is bad everywhere can be told
    // from one that is merely not shared.
    for (std::size_t i = 0; i < cluster.size(); ++i) {
        auto http = instanceClient(i);
        http->setHeader("X-Zelvio-Session", token);
        auto me = http->get("/users/me");
        EXPECT_EQ(me.status, 200) << "instance " << i << ": " << me.body;
        EXPECT_EQ(me.json()["objectId"], userId) << "instance " << i;
    }
    // In a cluster of several, this is not the instance that made the session, so the loop below
    // shows that the end of a session is shared as well as its start.
    auto last = instanceClient(cluster.size() - 1);
    last->setHeader("X-Zelvio-Session", token);
    ASSERT_EQ(last->post("/logout", "{}").status, 200);
    for (std::size_t i = 0; i < cluster.size(); ++i) {
        auto http = instanceClient(i);
        http->setHeader("X-Zelvio-Session", token);
        EXPECT_EQ(http->get("/users/me").status, 401) << "instance " << i << " still knows the ended session";
    }
}

TEST_F(SharedStateTest, TheAppsLoginThroughTheBalancerHoldsForEveryRequestThatFollows)
{
    signUpAs(*client, "ana");
    // Declared before phone, so it is destroyed after it and the folder outlives the client that
    // was given its path.
    testsupport::TemporaryFolder otherDevice;
    auto phone = clientFor(otherDevice.path());
    auto loggedIn = await<base::Result<store::UserAccountPtr>>(
        [&](auto done) { phone->logIn("ana", "correct horse ana", done); });
    ASSERT_TRUE(loggedIn) << loggedIn.error().message;
    // Enough requests that every instance serves some of them.
    const int saves = 3 * static_cast<int>(cluster.size());
    for (int i = 0; i < saves; ++i) {
        auto event = phone->newRecord(schema::eventClass);
        event->setField(schema::key::title, "Event " + std::to_string(i));
        auto saved = save(*phone, event);
        ASSERT_TRUE(saved) << "save " << i << ": " << saved.error().message;
    }
    // With three instances nine events are saved, "Event 0" to "Event 8", and the query asks for
    // "Event 8" alone. A size of one also shows that this save was stored only once.
    auto mine = find(*phone, store::RecordQuery(schema::eventClass)
                                 .equals(schema::key::title, "Event " + std::to_string(saves - 1)));
    ASSERT_TRUE(mine) << mine.error().message;
    EXPECT_EQ(mine->size(), 1u);
}

class LoginLimitTest : public SharedStateTest {
protected:
    // The limit has to equal the number of wrong attempts the test makes.
    LoginLimitTest()
        : SharedStateTest({"--login-failures-per-account", "3"})
    {
    }
};

TEST_F(LoginLimitTest, FailedLoginsOnDifferentInstancesCountTowardsOneLimit)
{
    ASSERT_EQ(instanceClient(0)->post("/users", signUpBody("ana")).status, 201);
    // The remainder keeps the index inside the cluster; three instances get one attempt each. The
    // third failure is still a plain 401, and only attempts after it meet the limit.
    for (std::size_t i = 0; i < 3; ++i) {
        auto wrong = instanceClient(i % cluster.size())->post("/login", credentials("ana", "wrong " + std::to_string(i)));
        EXPECT_EQ(wrong.status, 401) << "attempt " << i << ": " << wrong.body;
    }
    // Each instance saw at most one failure; together they saw the limit.
    for (std::size_t i = 0; i < cluster.size(); ++i) {
        // The password is right here, so the 429 has to come from the count of failures.
        auto right = instanceClient(i)->post("/login", credentials("ana", "correct horse ana"));
        EXPECT_EQ(right.status, 429) << "instance " << i << " let ana in: " << right.body;
    }
    auto throughTheApp = await<base::Result<store::UserAccountPtr>>(
        [&](auto done) { client->logIn("ana", "correct horse ana", done); });
    ASSERT_FALSE(throughTheApp);
    EXPECT_EQ(throughTheApp.error().code, base::ErrorCode::tooManyRequests);
}

// The SMTP server exists before the instances that mail through it: a base built first.
struct WithSmtpServer {
    testsupport::SmtpServer smtp;
};

// The constructor below reads smtp.url(), and bases are built in the order they are listed, so
// WithSmtpServer has to stay first. Destruction runs the other way, so the mail server outlives
// the cluster fixture.
class ClusterResetTest : public WithSmtpServer, public SharedStateTest {
protected:
    ClusterResetTest()
        : SharedStateTest({"--smtp-url", smtp.url()})
    {
    }

    // Returns the first reset link in the newest message, or an empty string when there is none.
    // It uses EXPECT because the fatal ASSERT macros need a function returning void; the caller's
    // ASSERT on the link stops the test instead.
    std::string resetLinkFor(const std::string& email, std::size_t instance)
    {
        // Counted before the request, so that mail from an earlier call cannot end the wait.
        auto before = smtp.messages().size();
        auto asked = instanceClient(instance)->post("/requestPasswordReset", nlohmann::json{{"email", email}}.dump());
        EXPECT_EQ(asked.status, 200) << asked.body;
        EXPECT_TRUE(testsupport::pollUntil([&] { return smtp.messages().size() > before; }, 20s));
        std::smatch match;
        // match keeps iterators into this text, so the copy has to live until match.str() has run.
        auto messages = smtp.messages();
        if (messages.empty() || !std::regex_search(messages.back(), match, std::regex(R"(https?://[^\s]+/reset/[A-Za-z0-9_-]+)")))
            return {};
        return match.str();
    }
};

TEST_F(ClusterResetTest, ALinkMailedThroughOneInstanceIsOpenedAndSpentThroughOthers)
{
    ASSERT_EQ(instanceClient(0)->post("/users", signUpBody("ana")).status, 201);
    std::string link = resetLinkFor("ana@example.org", 0);
    // People reach the store at the balancer's address, whichever instance mailed them.
    ASSERT_THAT(link, StartsWith(cluster.baseUrl() + "/reset/"));
    std::string path = link.substr(cluster.baseUrl().size());

    // This needs at least two instances; the post below wraps round to instance 0 if there are
    // just two.
    auto page = instanceClient(1)->get(path);
    EXPECT_EQ(page.status, 200);
    EXPECT_THAT(page.body, HasSubstr("name=\"password\""));
    // In a form body %20 is a space, so the password becomes "brand new", which the log-in below
    // uses.
    auto set = instanceClient(2 % cluster.size())
                   ->post(path, "password=brand%20new&confirmation=brand%20new", "application/x-www-form-urlencoded");
    EXPECT_EQ(set.status, 200);
    EXPECT_THAT(set.body, HasSubstr("Your password has been changed."));

    // Spent for every instance, and the new password works through the balancer.
    EXPECT_EQ(instanceClient(0)->post(path, "password=third&confirmation=third", "application/x-www-form-urlencoded").status,
        404);
    auto balancer = balancerClient();
    EXPECT_EQ(balancer->post("/login", credentials("ana", "brand new")).status, 200);
    EXPECT_EQ(balancer->post("/login", credentials("ana", "correct horse ana")).status, 401);
}

}
