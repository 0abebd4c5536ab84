/*
 * Puts a store under steady concurrent writes and remembers which ones it confirmed. Each thread
 * runs write() with its own StoreCaller and adds an entry to the shared list, under m_mutex, only
 * after the store answers 201. waitForAcknowledged() sleeps until that list is long enough, and
 * expectEveryWriteIn() later reads a list of such entries back from a store.
 */
#include "support/StoreWriters.h"

#include "support/StoreCaller.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Long enough that a few thousand events make a database of megabytes, as a copy of a
// real store reads many pages.
const std::string description(600, 'd');

}

StoreWriters::StoreWriters(const StoreServer& store, int writers)
{
    // The threads keep a reference to the store, so it must outlive them. They use the mutex, list
    // and counters at once, which works because m_threads is declared after those members.
    for (int writer = 0; writer < writers; ++writer)
        m_threads.emplace_back([this, &store, writer] { write(store, writer); });
}

StoreWriters::~StoreWriters()
{
    stop();
}

void StoreWriters::stop()
{
    m_stopping = true;
    for (auto& thread : m_threads)
        if (thread.joinable())
            thread.join();
}

void StoreWriters::write(const StoreServer& store, int writer)
{
    StoreCaller caller(store);
    for (int sequence = 0; !m_stopping; ++sequence) {
        AcknowledgedWrite done;
        done.title = "writer " + std::to_string(writer) + " event " + std::to_string(sequence);
        nlohmann::json fields = {{"title", done.title}, {"description", description}, {"location", "Girona"},
            {"isPrivate", false}};
        // Sequences 0, 4, 8 and so on carry a photo, whose bytes contain the title and so differ
        // from event to event.
        if (sequence % 4 == 0) {
            done.fileBytes = "photo of " + done.title;
            auto uploaded = caller.http().post("/files/image.jpg", done.fileBytes, "image/jpeg");
            if (uploaded.status != 201) {
                ++m_refusals;
                // No event is created without its photo; the sequence number is used up, so titles
                // can have gaps.
                continue;
            }
            done.fileId = uploaded.json()["id"];
            fields["image"] = uploaded.json();
        }
        auto created = caller.create("Event", fields);
        if (created.status != 201) {
            ++m_refusals;
            continue;
        }
        done.objectId = created.json()["objectId"];
        std::lock_guard lock(m_mutex);
        m_acknowledged.push_back(std::move(done));
        m_changed.notify_all();
    }
}

bool StoreWriters::waitForAcknowledged(std::size_t count, std::chrono::seconds limit)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_acknowledged.size() >= count; });
}

std::vector<AcknowledgedWrite> StoreWriters::acknowledged() const
{
    std::lock_guard lock(m_mutex);
    return m_acknowledged;
}

std::size_t StoreWriters::acknowledgedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_acknowledged.size();
}

void expectEveryWriteIn(const StoreServer& store, const std::vector<AcknowledgedWrite>& writes)
{
    StoreCaller reader(store);
    std::size_t missing = 0;
    for (const auto& write : writes) {
        auto read = reader.read("Event", write.objectId);
        if (read.status != 200) {
            ADD_FAILURE() << "event " << write.title << " (" << write.objectId << ") is missing: " << read.status;
            // Stops at the tenth missing event, so that an empty copy doesn't flood the test's
            // output with failures.
            if (++missing == 10)
                return;
            continue;
        }
        EXPECT_EQ(read.json()["fields"]["title"], write.title);
        if (write.fileId.empty())
            continue;
        EXPECT_EQ(read.json()["fields"]["image"]["id"], write.fileId) << write.title;
        auto photo = reader.http().get("/files/" + write.fileId);
        EXPECT_EQ(photo.status, 200) << write.title;
        EXPECT_EQ(photo.body, write.fileBytes) << write.title;
    }
}

}
