#pragma once

// PasswordHasher: Argon2id hashing and verification of passwords (libsodium's
// crypto_pwhash_str), on a fixed pool of worker threads with a bounded queue.
//
// Each hash holds tens of megabytes for a fraction of a second, so the number of hashes
// running at once is the number of workers, and at most `queueLength` more wait. The
// default follows the machine (workersFor: half its cores, at least 2, at most 64), so a
// burst of log-ins can use the cores a machine has while each hash keeps its own memory
// bound and the total stays workers x that bound. A request
// beyond that is refused at once as unavailable (reason "busy"; the service answers 503), so
// that a burst of log-ins costs at most workers x memory, never the machine. The workers
// run at a lower scheduling priority (WorkPool's ThreadPriority::background): when cores
// are short, requests that take microseconds run before another slice of a hash.
//
//   auto matches = hasher.verify(password, storedHash);   // blocks until a worker is done
//   if (!matches) return errorReply(matches.error());
//   if (!*matches) return wrongPassword();
//
// hash() and verify() block their caller (a request thread) until a worker has done the
// job; they may be called from any number of threads at once. The destructor finishes
// what is queued first.
//
// verify() with no stored hash (an unknown user) checks the password against a hash of
// a random secret made at construction, so that it costs the same time as a real check
// and always answers false: the time of an answer does not tell whether a user exists.

#include "store/server/http/WorkPool.h"

#include "base/Result.h"

#include <cstddef>
#include <optional>
#include <string>

namespace store::server {

class PasswordHasher {
public:
    // How costly one hash is: libsodium's interactive limits (64 MiB, 2 passes), its
    // moderate ones (256 MiB, 3 passes), or its minimum ones, for tests that hash a lot.
    enum class Strength { minimum, interactive, moderate };

    struct Settings {
        Strength strength = Strength::interactive;
        unsigned workers = defaultWorkers();
        std::size_t queueLength = 32;
    };

    // The workers for a machine of `cores` cores: half of them (the other half answers
    // requests and runs the database), at least 2, at most 64.
    static unsigned workersFor(unsigned cores);
    // workersFor() this machine (std::thread::hardware_concurrency()).
    static unsigned defaultWorkers();

    explicit PasswordHasher(Settings settings);
    ~PasswordHasher();
    PasswordHasher(const PasswordHasher&) = delete;
    PasswordHasher& operator=(const PasswordHasher&) = delete;

    // The encoded hash of `password` ("$argon2id$v=19$m=..."), or "busy" when the queue
    // is full, or "hash_failed" when the hash cannot be made (out of memory).
    base::Result<std::string> hash(const std::string& password);

    // Whether `password` matches `storedHash` (absent: an unknown account, always false),
    // or "busy" when the queue is full.
    base::Result<bool> verify(const std::string& password, const std::optional<std::string>& storedHash);

    // "minimum", "interactive" or "moderate"; std::nullopt for anything else.
    static std::optional<Strength> strengthFromName(const std::string& name);

private:
    base::Result<std::string> hashNow(const std::string& password) const;
    bool verifyNow(const std::string& password, const std::optional<std::string>& storedHash) const;
    base::Result<void> enqueue(WorkPool::Job job);

    Settings m_settings;
    std::string m_decoyHash;
    WorkPool m_workers;
};

}
