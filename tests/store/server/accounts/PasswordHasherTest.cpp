// PasswordHasher: Argon2id hashes that verify, an unknown account that never matches,
// a burst beyond the pool and its queue answered "busy" instead of waiting, and a pool as
// large as the machine allows.

#include "store/server/accounts/PasswordHasher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using store::server::PasswordHasher;

namespace {

TEST(PasswordHasherTest, AHashIsArgon2idAndVerifiesOnlyItsOwnPassword)
{
    PasswordHasher hasher({.strength = PasswordHasher::Strength::interactive, .workers = 2, .queueLength = 4});
    auto hash = hasher.hash("correct horse");
    ASSERT_TRUE(hash) << hash.error().message;
    EXPECT_EQ(hash->rfind("$argon2id$", 0), 0u) << *hash;
    EXPECT_EQ(hash->find("correct horse"), std::string::npos);
    EXPECT_NE(*hasher.hash("correct horse"), *hash); // salted

    struct Case {
        const char* password;
        bool matches;
    } cases[] = {{"correct horse", true}, {"correct horse ", false}, {"Correct horse", false}, {"", false}};
    for (const auto& scenario : cases) {
        SCOPED_TRACE(scenario.password);
        auto verdict = hasher.verify(scenario.password, *hash);
        ASSERT_TRUE(verdict);
        EXPECT_EQ(*verdict, scenario.matches);
    }
}

TEST(PasswordHasherTest, AnUnknownAccountNeverMatches)
{
    PasswordHasher hasher({.strength = PasswordHasher::Strength::minimum});
    for (const char* password : {"", "anything", "correct horse"}) {
        auto verdict = hasher.verify(password, std::nullopt);
        ASSERT_TRUE(verdict);
        EXPECT_FALSE(*verdict) << password;
    }
    auto garbage = hasher.verify("x", std::string("not a hash"));
    ASSERT_TRUE(garbage);
    EXPECT_FALSE(*garbage);
}

TEST(PasswordHasherTest, ABurstBeyondTheWorkersAndTheQueueIsRefusedAsBusy)
{
    // One worker and one waiting place; sixteen callers at once with costly hashes.
    PasswordHasher hasher({.strength = PasswordHasher::Strength::interactive, .workers = 1, .queueLength = 1});
    std::atomic<int> hashed = 0;
    std::atomic<int> busy = 0;
    std::atomic<int> other = 0;
    std::vector<std::thread> callers;
    for (int i = 0; i < 16; ++i) {
        callers.emplace_back([&] {
            auto hash = hasher.hash("burst");
            if (hash)
                ++hashed;
            else if (hash.error().reason == "busy")
                ++busy;
            else
                ++other;
        });
    }
    for (auto& caller : callers)
        caller.join();
    EXPECT_GE(hashed.load(), 1);
    EXPECT_GE(busy.load(), 1);
    EXPECT_EQ(other.load(), 0);
    EXPECT_EQ(hashed + busy, 16);
    // Once the burst is over the pool takes work again.
    EXPECT_TRUE(hasher.hash("after"));
}

TEST(PasswordHasherTest, AWorkerThatHasAnsweredIsFreeForTheNextCallAtOnce)
{
    // No waiting place at all: only an idle worker takes a job.
    PasswordHasher hasher({.strength = PasswordHasher::Strength::minimum, .workers = 1, .queueLength = 0});
    for (int i = 0; i < 200; ++i) {
        auto hash = hasher.hash("one after the other");
        ASSERT_TRUE(hash) << "call " << i << ": " << hash.error().message;
    }
}

TEST(PasswordHasherTest, ThePoolTakesHalfTheMachinesCoresWithinItsBounds)
{
    struct Case {
        unsigned cores;
        unsigned workers;
    };
    // 0: the machine's count is unknown to the standard library.
    for (auto [cores, workers] : {Case{0, 2}, Case{1, 2}, Case{4, 2}, Case{5, 2}, Case{6, 3}, Case{15, 7}, Case{16, 8},
             Case{128, 64}, Case{512, 64}})
        EXPECT_EQ(PasswordHasher::workersFor(cores), workers) << cores << " cores";
    EXPECT_EQ(PasswordHasher::Settings{}.workers, PasswordHasher::workersFor(std::thread::hardware_concurrency()));
}

}
