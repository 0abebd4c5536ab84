/*
 * Moves password hashing from the calling thread to the worker pool. hash() and verify() each
 * queue a job, wait on a future and return what hashNow() or verifyNow() computed; when the queue
 * refuses the job they return that error without waiting. The constructor makes the decoy hash on
 * its own thread, before any caller can reach verify().
 */
#include "store/server/accounts/PasswordHasher.h"

#include "store/server/accounts/SecretToken.h"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

namespace store::server {

namespace {

// The two limits libsodium takes for a hash: the amount of computation, and the memory in bytes.
struct Cost {
    unsigned long long opsLimit;
    std::size_t memLimit;
};

Cost costOf(PasswordHasher::Strength strength)
{
    switch (strength) {
    case PasswordHasher::Strength::minimum:
        return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    case PasswordHasher::Strength::moderate:
        return {crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE};
    // Leaving the switch here lets the final return serve this strength and also gives a cost to a
    // value outside the enum.
    case PasswordHasher::Strength::interactive:
        break;
    }
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

}

PasswordHasher::PasswordHasher(Settings settings)
    : m_settings(settings)
    , m_workers(settings.workers, settings.queueLength, ThreadPriority::background)
{
    // sodium_init() returns 1 when the library is already initialized, so only a negative result
    // is a failure. It has to precede the hashing of the decoy below.
    if (sodium_init() < 0)
        std::abort();
    // The decoy must cost what a real hash costs, so it is made with the same settings.
    auto decoy = hashNow(SecretToken::generate().text);
    m_decoyHash = decoy ? decoy.value() : std::string();
}

PasswordHasher::~PasswordHasher() = default;

base::Result<std::string> PasswordHasher::hash(const std::string& password)
{
    // The promise and the password are captured by reference. That holds because this function
    // stays in get() until the job has answered, or returns early when the job was refused.
    std::promise<base::Result<std::string>> answer;
    auto future = answer.get_future();
    auto queued = enqueue([&]() -> WorkPool::HandOver {
        auto result = std::make_shared<base::Result<std::string>>(hashNow(password));
        // The lambda is not mutable, so a result captured by value could not be moved out; through
        // the shared_ptr it can.
        return [&answer, result] { answer.set_value(std::move(*result)); };
    });
    if (!queued)
        return queued.error();
    return future.get();
}

base::Result<bool> PasswordHasher::verify(const std::string& password, const std::optional<std::string>& storedHash)
{
    std::promise<bool> answer;
    auto future = answer.get_future();
    auto queued = enqueue([&]() -> WorkPool::HandOver {
        bool matches = verifyNow(password, storedHash);
        return [&answer, matches] { answer.set_value(matches); };
    });
    if (!queued)
        return queued.error();
    return future.get();
}

// The encoded string carries its salt and cost, so verifyNow() needs no settings, and hashes made
// at another strength still verify.
base::Result<std::string> PasswordHasher::hashNow(const std::string& password) const
{
    Cost cost = costOf(m_settings.strength);
    char encoded[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(encoded, password.data(), password.size(), cost.opsLimit, cost.memLimit) != 0)
        return base::Error{base::ErrorCode::internal, "hash_failed", "The password could not be stored; try again later."};
    return std::string(encoded);
}

bool PasswordHasher::verifyNow(const std::string& password, const std::optional<std::string>& storedHash) const
{
    const std::string& hash = storedHash ? *storedHash : m_decoyHash;
    bool matches = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
    // The test for a stored hash comes after the costly comparison, so both cases do that work.
    // Even a match with the decoy answers false.
    return matches && storedHash.has_value();
}

unsigned PasswordHasher::workersFor(unsigned cores)
{
    // 16 cores give 8 workers, 1 core gives 2 and 200 cores give 64. hardware_concurrency() may
    // return 0 when it cannot tell, which also gives 2.
    return std::clamp(cores / 2, 2u, 64u);
}

unsigned PasswordHasher::defaultWorkers()
{
    return workersFor(std::thread::hardware_concurrency());
}

std::optional<PasswordHasher::Strength> PasswordHasher::strengthFromName(const std::string& name)
{
    if (name == "minimum")
        return Strength::minimum;
    if (name == "interactive")
        return Strength::interactive;
    if (name == "moderate")
        return Strength::moderate;
    return std::nullopt;
}

base::Result<void> PasswordHasher::enqueue(WorkPool::Job job)
{
    // Idle workers take jobs at once; beyond them at most queueLength jobs wait.
    if (!m_workers.trySubmitHandingOver(std::move(job)))
        return base::Error{base::ErrorCode::unavailable, "busy", "The service is busy; try again in a moment."};
    return {};
}

}
