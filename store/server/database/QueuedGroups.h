#pragma once

// QueuedGroups: work that waits under a key runs in groups. Whoever queues an item while
// no group of its key runs leads one: it takes every item of the key waiting then, in the
// order they came, and runs them together on its own thread; the others wait until a
// group holding theirs has run. What waits while a group runs makes the next one.
//
//   QueuedGroups<Join> joins;
//   Join mine{me};
//   joins.run("Event:" + eventId, mine, [&](const std::vector<Join*>& group) { admitAll(group); });
//   // here `mine` has been through a group, this thread's or another's
//
// A group that throws has still run: its items are done, and the exception goes to the
// thread that led it.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace store::server {

template<typename Item>
class QueuedGroups {
public:
    using RunGroup = std::function<void(const std::vector<Item*>&)>;

    // Returns once `item` has been through a group.
    void run(const std::string& key, Item& item, const RunGroup& runGroup)
    {
        Entry entry{&item};
        std::unique_lock guard(m_mutex);
        auto& queue = m_queues[key];
        queue.waiting.push_back(&entry);
        while (!entry.done) {
            if (queue.leading) {
                m_ran.wait(guard);
                continue;
            }
            queue.leading = true;
            std::vector<Entry*> taken;
            taken.swap(queue.waiting);
            guard.unlock();
            std::exception_ptr failure;
            try {
                std::vector<Item*> group;
                for (auto* waiting : taken)
                    group.push_back(waiting->item);
                runGroup(group);
            } catch (...) {
                failure = std::current_exception();
            }
            guard.lock();
            for (auto* done : taken)
                done->done = true;
            queue.leading = false;
            // Every item that queued is done once none waits: the queue goes with the last.
            if (queue.waiting.empty())
                m_queues.erase(key);
            m_ran.notify_all();
            if (failure) {
                guard.unlock();
                std::rethrow_exception(failure);
            }
        }
    }

    // How many items of `key` wait for the group running to end (diagnostics, tests).
    std::size_t waiting(const std::string& key)
    {
        std::lock_guard guard(m_mutex);
        auto queue = m_queues.find(key);
        return queue == m_queues.end() ? 0 : queue->second.waiting.size();
    }

private:
    struct Entry {
        Item* item;
        bool done = false;
    };
    struct Queue {
        std::vector<Entry*> waiting;
        bool leading = false;
    };

    std::mutex m_mutex;
    std::condition_variable m_ran;
    std::map<std::string, Queue> m_queues;
};

}
