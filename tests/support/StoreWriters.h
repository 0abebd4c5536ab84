#pragma once

// StoreWriters: callers of a running store, each on a thread of its own, creating events
// one after another (every fourth with a photo uploaded first and named in it) until
// stop(), and what the store acknowledged: for tests that a copy of the store (a backup,
// a dump) holds every write acknowledged before it began.
//
//   testsupport::StoreWriters writers(store, 32);
//   ASSERT_TRUE(writers.waitForAcknowledged(500, 60s));
//   auto before = writers.acknowledged();          // the writes answered so far
//   ... copy the store, start `restored` on the copy ...
//   writers.stop();
//   EXPECT_EQ(writers.refusals(), 0u);
//   testsupport::expectEveryWriteIn(restored, before);
//
// A write the store refuses (any answer but 201, or no answer) is counted in refusals();
// its writer goes on.

#include "support/StoreServer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct AcknowledgedWrite {
    std::string objectId;
    std::string title;
    std::string fileId;    // empty: no photo
    std::string fileBytes;
};

class StoreWriters {
public:
    StoreWriters(const StoreServer& store, int writers);
    ~StoreWriters();
    StoreWriters(const StoreWriters&) = delete;
    StoreWriters& operator=(const StoreWriters&) = delete;

    // Whether `count` writes were acknowledged within `limit`.
    bool waitForAcknowledged(std::size_t count, std::chrono::seconds limit);
    std::vector<AcknowledgedWrite> acknowledged() const;
    std::size_t acknowledgedCount() const;
    std::size_t refusals() const { return m_refusals; }
    // Ends every writer once its write in flight is answered.
    void stop();

private:
    void write(const StoreServer& store, int writer);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<AcknowledgedWrite> m_acknowledged;
    std::atomic<std::size_t> m_refusals{0};
    std::atomic<bool> m_stopping{false};
    std::vector<std::thread> m_threads;
};

// Every write of `writes` is in `store`: each event with its title, each photo with its bytes.
void expectEveryWriteIn(const StoreServer& store, const std::vector<AcknowledgedWrite>& writes);

}
