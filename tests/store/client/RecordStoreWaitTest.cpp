// How long a person waits for the store, against a real zelvio-store: a store whose
// password hashing is full answers log-ins and sign-ups 503 busy with a Retry-After, and
// the client waits as asked and tries again within the wait, a bounded number of times;
// a store stopped with SIGSTOP ends the wait at its limit, and its late answer is dropped.

#include "store/client/RecordStore.h"
#include "store/client/detail/WaitedRequest.h"
#include "base/Log.h"
#include "support/CompletionProbe.h"
#include "support/StoreClientFixture.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// One hashing thread and no room to wait for it, at a cost that keeps it busy for a good
// part of a second: log-ins and sign-ups sent together find it busy.
testsupport::StoreServer::Options oneHashAtATime()
{
    testsupport::StoreServer::Options options;
    options.arguments = {"--hash-workers", "1", "--hash-queue", "0", "--password-strength", "moderate"};
    return options;
}

struct Device {
    testsupport::TemporaryFolder folder;
    std::unique_ptr<store::RecordStore> client = std::make_unique<store::RecordStore>();
};

std::vector<std::unique_ptr<Device>> devices(const testsupport::StoreServer& server, std::size_t count, int busyTries)
{
    std::vector<std::unique_ptr<Device>> made;
    for (std::size_t i = 0; i < count; ++i) {
        auto device = std::make_unique<Device>();
        auto configuration = StoreClientFixture::configurationFor(server, device->folder.path());
        configuration.busyTries = busyTries;
        device->client->configureStore(configuration);
        made.push_back(std::move(device));
    }
    return made;
}

std::string nameOf(std::size_t index) { return "person" + std::to_string(index); }

// Signs up one account a device, all sent in the same turn; the answers in device order.
std::vector<base::Result<void>> signUpTogether(std::vector<std::unique_ptr<Device>>& on)
{
    std::vector<CompletionProbe<base::Result<void>>> probes(on.size());
    for (std::size_t i = 0; i < on.size(); ++i) {
        auto account = std::make_shared<store::UserAccount>();
        account->setUsername(nameOf(i));
        account->setPassword("a long enough secret " + nameOf(i));
        account->setEmail(nameOf(i) + "@example.org");
        on[i]->client->signUp(account, probes[i].completion());
    }
    std::vector<base::Result<void>> answers;
    for (auto& probe : probes) {
        EXPECT_TRUE(probe.wait(60s));
        EXPECT_TRUE(probe.calledOnceOnMainThread()) << probe.calls() << " calls";
        answers.push_back(probe.calls() ? probe.result() : base::Error{});
    }
    return answers;
}

std::vector<base::Result<store::UserAccountPtr>> logInTogether(std::vector<std::unique_ptr<Device>>& on)
{
    std::vector<CompletionProbe<base::Result<store::UserAccountPtr>>> probes(on.size());
    for (std::size_t i = 0; i < on.size(); ++i)
        on[i]->client->logIn(nameOf(i), "a long enough secret " + nameOf(i), probes[i].completion());
    std::vector<base::Result<store::UserAccountPtr>> answers;
    for (auto& probe : probes) {
        EXPECT_TRUE(probe.wait(60s));
        EXPECT_TRUE(probe.calledOnceOnMainThread()) << probe.calls() << " calls";
        answers.push_back(probe.calls() ? probe.result() : base::Error{});
    }
    return answers;
}

template<typename Answers>
std::size_t busyCount(const Answers& answers)
{
    std::size_t busy = 0;
    for (const auto& answer : answers)
        busy += !answer && answer.error().code == base::ErrorCode::unavailable && answer.error().reason != "store_unreachable";
    return busy;
}

bool loggedABusyRetry(const base::LogCapture& log)
{
    for (const auto& line : log.lines())
        if (line.find("answered busy; trying again in 1 s") != std::string::npos)
            return true;
    return false;
}

}

TEST(RecordStoreWaitTest, SignUpsAndLogInsTheStoreIsTooBusyForAreTriedAgainAfterTheDelayItAsksFor)
{
    testsupport::StoreServer server(oneHashAtATime());
    base::LogCapture log;
    // Two at once behind one hash: the second is tried again a second later, as many times
    // as fit in the wait, since on a loaded machine one hash can take seconds.
    auto phones = devices(server, 2, 9);

    for (const auto& answer : signUpTogether(phones))
        EXPECT_TRUE(answer) << answer.error().message;
    for (const auto& answer : logInTogether(phones))
        EXPECT_TRUE(answer) << answer.error().message;
    EXPECT_TRUE(loggedABusyRetry(log)) << "the store did answer busy, and the client waited";
    for (std::size_t i = 0; i < phones.size(); ++i) {
        ASSERT_TRUE(phones[i]->client->currentUser());
        EXPECT_EQ(phones[i]->client->currentUser()->username(), nameOf(i));
    }
}

TEST(RecordStoreWaitTest, AClientThatMayTryOnlyOnceShowsTheBusyAnswer)
{
    testsupport::StoreServer server(oneHashAtATime());
    auto phones = devices(server, 3, 1);

    auto signedUp = signUpTogether(phones);
    EXPECT_GE(busyCount(signedUp), 1u) << "one hashing thread, no queue: someone was refused";
    EXPECT_LT(busyCount(signedUp), signedUp.size()) << "and someone was served";
    for (const auto& answer : signedUp) {
        if (!answer) {
            EXPECT_EQ(answer.error().code, base::ErrorCode::unavailable) << answer.error().message;
            EXPECT_FALSE(answer.error().message.empty());
        }
    }
}

TEST(RecordStoreWaitTest, ABusyAnswerIsTriedAgainOnlyWhenItAsksForWholeSecondsAndOnlyA503)
{
    struct Case {
        long status;
        std::string retryAfter;
        std::optional<std::chrono::seconds> delay;
    };
    const std::vector<Case> cases{
        {503, "1", 1s},
        {503, "0", 0s},
        {503, "60", 60s},
        {503, "61", std::nullopt},   // a service on its way down, not busy for a moment
        {503, "", std::nullopt},
        {503, "-1", std::nullopt},
        {503, "1.5", std::nullopt},
        {503, "Wed, 21 Oct 2026 07:28:00 GMT", std::nullopt},
        {429, "40", std::nullopt},   // too many failed log-ins: waiting is the person's choice
        {500, "1", std::nullopt},
    };
    for (const auto& each : cases) {
        store::detail::HttpResponse response{each.status, "{}", each.retryAfter};
        EXPECT_EQ(store::detail::busyDelay(response), each.delay) << each.status << " " << each.retryAfter;
    }
}

class StoppedStoreTest : public StoreClientFixture {};

TEST_F(StoppedStoreTest, AStoreStoppedMidRequestEndsTheWaitAtItsLimitAndItsLateAnswerIsDropped)
{
    auto configuration = configurationFor(server, clientData.path());
    configuration.loadWait = 500ms;
    client->configureStore(configuration);
    server.pause();
    CompletionProbe<base::Result<std::vector<store::RecordPtr>>> found;
    client->findRecords(store::RecordQuery("Event"), found.completion());
    ASSERT_TRUE(found.wait(10s));
    ASSERT_FALSE(found.result());
    EXPECT_EQ(found.result().error().reason, "store_timeout");
    EXPECT_EQ(found.result().error().message, "The store took too long to answer. Try again in a moment.");

    // The store wakes up and answers the request it held; a find sent after it comes back
    // after that answer, which reaches no one.
    server.resume();
    auto afterwards = clientFor(clientData.path());
    auto again = find(*afterwards, store::RecordQuery("Event"));
    EXPECT_TRUE(again) << again.error().message;
    kit::RunLoop::main().runPending();
    EXPECT_EQ(found.calls(), 1) << "the completion was called once, at the end of the wait";
}
