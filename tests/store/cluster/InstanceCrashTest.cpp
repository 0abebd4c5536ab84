// One instance killed with kill -9 while the app writes and reads through the balancer: the
// writes go on through the other instances, reads never fail (nginx sends them again to
// another instance), and every write that was acknowledged is in the store afterwards,
// also as seen by the killed instance once it is back.

#include "store/cluster/ClusterFixture.h"

#include "kit/RunLoop.h"

#include <map>
#include <set>

using namespace std::chrono_literals;

namespace {

constexpr int writesInFlight = 8;
constexpr int readsInFlight = 4;
constexpr int acknowledgedBeforeKill = 60;
constexpr int acknowledgedAfterKill = 200;

class InstanceCrashTest : public ClusterFixture {
protected:
    // Keeps `writesInFlight` saves and `readsInFlight` queries going until stop is set.
    void startWrite()
    {
        int number = m_nextWrite++;
        auto event = client->newRecord(schema::eventClass);
        event->setField(schema::key::title, "write " + std::to_string(number));
        event->setField(schema::key::category, std::string("Crash"));
        ++m_pending;
        client->saveRecord(event, [this, event, number](base::Result<void> saved) {
            --m_pending;
            if (saved) {
                m_acknowledged[event->objectId()] = number;
                if (m_killed)
                    ++m_acknowledgedSinceKill;
            } else {
                m_failedWrites.push_back(saved.error().reason + ": " + saved.error().message);
            }
            if (!m_stopping)
                startWrite();
        });
    }

    void startRead()
    {
        ++m_pending;
        client->findRecords(store::RecordQuery(schema::eventClass).equals(schema::key::title, std::string("write 0")),
            [this](base::Result<std::vector<store::RecordPtr>> found) {
                --m_pending;
                ++m_reads;
                if (!found)
                    m_failedReads.push_back(found.error().reason + ": " + found.error().message);
                if (!m_stopping)
                    startRead();
            });
    }

    // Every Event of the category "Crash" by objectId, read through `on`, page by page.
    std::set<std::string> storedWrites(store::RecordStore& on)
    {
        std::set<std::string> ids;
        for (int skip = 0;; skip += store::QueryDescription::maximumLimit) {
            auto page = find(on, store::RecordQuery(schema::eventClass)
                                     .equals(schema::key::category, std::string("Crash"))
                                     .ascendingBy(schema::key::title)
                                     .limit(store::QueryDescription::maximumLimit)
                                     .skip(skip));
            EXPECT_TRUE(page) << page.error().message;
            if (!page)
                break;
            for (const auto& record : *page)
                ids.insert(record->objectId());
            if (page->size() < static_cast<std::size_t>(store::QueryDescription::maximumLimit))
                break;
        }
        return ids;
    }

    int m_nextWrite = 0;
    int m_pending = 0;
    int m_reads = 0;
    bool m_killed = false;
    bool m_stopping = false;
    int m_acknowledgedSinceKill = 0;
    std::map<std::string, int> m_acknowledged;
    std::vector<std::string> m_failedWrites;
    std::vector<std::string> m_failedReads;
};

TEST_F(InstanceCrashTest, WritesGoOnThroughTheOthersAndNothingAcknowledgedIsLost)
{
    signUpAs(*client, "writer");
    auto& loop = kit::RunLoop::main();
    ASSERT_TRUE(save(*client, [&] {
        auto first = client->newRecord(schema::eventClass);
        first->setField(schema::key::title, std::string("write 0"));
        first->setField(schema::key::category, std::string("Crash"));
        return first;
    }()));
    m_nextWrite = 1;
    for (int i = 0; i < writesInFlight; ++i)
        startWrite();
    for (int i = 0; i < readsInFlight; ++i)
        startRead();
    ASSERT_TRUE(loop.runUntil([&] { return m_acknowledged.size() >= std::size_t{acknowledgedBeforeKill}; }, 60s));

    cluster.instance(1).kill();
    m_killed = true;
    int readsAtKill = m_reads;
    bool wentOn = loop.runUntil([&] { return m_acknowledgedSinceKill >= acknowledgedAfterKill; }, 120s);
    m_stopping = true;
    ASSERT_TRUE(loop.runUntil([&] { return m_pending == 0; }, 60s));
    EXPECT_TRUE(wentOn) << "only " << m_acknowledgedSinceKill << " writes were acknowledged after the kill";
    EXPECT_GT(m_reads, readsAtKill);

    // Only what was in flight on the killed instance may fail, and it fails with a
    // sentence; a read is sent again to another instance and never fails.
    EXPECT_LE(m_failedWrites.size(), static_cast<std::size_t>(writesInFlight));
    for (const auto& failure : m_failedWrites)
        EXPECT_EQ(failure, "unavailable: The store cannot be reached just now; please try again in a moment.");
    EXPECT_TRUE(m_failedReads.empty()) << m_failedReads.size() << " reads failed, the first: " << m_failedReads.front();

    auto stored = storedWrites(*client);
    for (const auto& [objectId, number] : m_acknowledged)
        EXPECT_TRUE(stored.count(objectId)) << "acknowledged write " << number << " (" << objectId << ") is lost";

    // Back on the same port, the killed instance serves the same store.
    cluster.instance(1).start();
    auto direct = instanceClient(1);
    nlohmann::json query = {{"where", nlohmann::json::array({{{"key", "objectId"}, {"op", "equals"},
                                          {"value", m_acknowledged.rbegin()->first}}})}};
    auto one = direct->get("/classes/Event/" + m_acknowledged.rbegin()->first);
    EXPECT_EQ(one.status, 200);
    EXPECT_EQ(direct->post("/classes/Event/query", query.dump()).json()["results"].size(), 1u);
}

}
