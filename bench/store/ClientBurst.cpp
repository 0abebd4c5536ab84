/*
 * Times objectId queries by starting them on one shared store client and running the kit's main
 * loop until their completions have counted themselves off; single queries and whole rounds take
 * this same path.
 */
#include "store/ClientBurst.h"

#include "kit/RunLoop.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace storebench {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

ClientBurst::ClientBurst(const store::StoreConfiguration& configuration, std::vector<std::string> ids)
    : m_ids(std::move(ids))
{
    m_store.configureStore(configuration);
}

void ClientBurst::burst(const std::vector<std::string>& ids)
{
    std::size_t answered = 0;
    for (const auto& id : ids) {
        m_store.findRecords(store::RecordQuery("Event").equals("objectId", id),
            [&answered, id](base::Result<std::vector<store::RecordPtr>> found) {
                // Counted before the check, so a failed or wrong answer is reported on stderr but
                // still lets the wait end.
                ++answered;
                if (!found || found->size() != 1 || (*found)[0]->objectId() != id)
                    std::fprintf(stderr, "a query by objectId did not find its record: %s\n",
                        found ? "wrong answer" : found.error().message.c_str());
            });
    }
    if (!kit::RunLoop::main().runUntil([&] { return answered == ids.size(); }, 30s))
        throw std::runtime_error("the store client did not answer every query within 30 s");
}

Latency ClientBurst::one(int count)
{
    // Needs at least one id, since front() of an empty vector is undefined.
    std::vector<std::string> single = {m_ids.front()};
    return measureLatency([&] { burst(single); }, count);
}

std::vector<double> ClientBurst::allAtOnce(int rounds)
{
    std::vector<double> totals;
    // Runs one round more than asked and drops round 0 as warm-up: 9 gives ten bursts and nine
    // totals.
    for (int round = 0; round <= rounds; ++round) {
        auto start = Clock::now();
        burst(m_ids);
        double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (round > 0)
            totals.push_back(elapsed);
    }
    return totals;
}

}
