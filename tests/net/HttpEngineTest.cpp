/*
 * Runs net::HttpEngine against loopback servers and checks which outcome each transfer gets, in
 * what order and on which thread. A test starts transfers with callbacks made by Outcomes, each of
 * which appends a record under a mutex and wakes the waiter. The test thread first waits for a
 * number of records and then reads copies of them, so it never touches the list while another
 * thread is adding to it. Records are numbered in the order told, which need not be the order
 * started.
 */
#include "net/HttpEngine.h"

#include "support/CannedHttpServer.h"
#include "support/SilentListener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// What the engine told each transfer, in the order it told them, with the thread it told
// it on.
class Outcomes {
public:
    net::TransferDone doneFor(std::string name)
    {
        // Captures this as a bare pointer, so the Outcomes object has to be alive whenever the
        // callback runs.
        return [this, name](net::HttpOutcome outcome) {
            std::lock_guard lock(m_mutex);
            m_told.push_back({name, std::move(outcome), std::this_thread::get_id()});
            m_changed.notify_all();
        };
    }

    // Waits until `count` transfers were told, at most `timeout`.
    bool waitFor(std::size_t count, std::chrono::milliseconds timeout = 20s)
    {
        std::unique_lock lock(m_mutex);
        // The predicate is tested before any sleep, so transfers told earlier count, and a timeout
        // of 0ms only asks whether they have been told already.
        return m_changed.wait_for(lock, timeout, [&] { return m_told.size() >= count; });
    }

    std::vector<std::string> names() const
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> names;
        for (const auto& told : m_told)
            names.push_back(told.name);
        return names;
    }

    // The failure kind of each, or "answered <status>".
    std::vector<std::string> kinds() const
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> kinds;
        for (const auto& told : m_told) {
            if (auto* response = std::get_if<net::HttpResponse>(&told.outcome))
                kinds.push_back("answered " + std::to_string(response->status));
            else
                kinds.push_back(kindName(std::get<net::TransferFailure>(told.outcome).kind));
        }
        return kinds;
    }

    net::HttpOutcome outcome(std::size_t index) const
    {
        std::lock_guard lock(m_mutex);
        // Returns a copy, because a reference into m_told could dangle when a later push_back
        // reallocates it. An index past the end throws from at().
        return m_told.at(index).outcome;
    }

    std::thread::id thread(std::size_t index) const
    {
        std::lock_guard lock(m_mutex);
        return m_told.at(index).thread;
    }

private:
    struct Told {
        std::string name;
        net::HttpOutcome outcome;
        std::thread::id thread;
    };

    static std::string kindName(net::FailureKind kind)
    {
        // There is no default case, so a compiler that checks enum switches can point out a kind
        // added later. The "?" below is reached only by a value not listed.
        switch (kind) {
        case net::FailureKind::unreachable: return "unreachable";
        case net::FailureKind::timedOut: return "timedOut";
        case net::FailureKind::certificateRejected: return "certificateRejected";
        case net::FailureKind::droppedConnection: return "droppedConnection";
        case net::FailureKind::answerTooLarge: return "answerTooLarge";
        case net::FailureKind::notPrepared: return "notPrepared";
        case net::FailureKind::cancelled: return "cancelled";
        case net::FailureKind::stopped: return "stopped";
        }
        return "?";
    }

    // Mutable so that the const readers can lock it too.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Told> m_told;
};

net::HttpRequest get(int port, const std::string& path = "")
{
    net::HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(port) + "/" + path;
    return request;
}

net::EngineSettings oneAtATime()
{
    net::EngineSettings settings;
    // With one slot, a second transfer has to queue behind the first, which is how the tests get a
    // waiting one.
    settings.maximumInFlight = 1;
    // Longer than any test: what ends a transfer here is the test, never the clock.
    settings.timeout = 10min;
    return settings;
}

}

TEST(HttpEngineTest, TransfersOneAfterAnotherReuseOneConnection)
{
    testsupport::CannedHttpServer server(200, R"({"ok": true})");
    net::HttpEngine engine({});
    Outcomes outcomes;
    for (int i = 0; i < 5; ++i) {
        engine.start(get(server.port(), "item/" + std::to_string(i)), outcomes.doneFor("item"));
        // Each transfer ends before the next starts. Overlapping ones could need connections of
        // their own, and the count of 1 below would no longer hold.
        ASSERT_TRUE(outcomes.waitFor(std::size_t(i + 1)));
    }
    EXPECT_EQ(outcomes.kinds(), std::vector<std::string>(5, "answered 200"));
    EXPECT_EQ(std::get<net::HttpResponse>(outcomes.outcome(4)).body, R"({"ok": true})");
    EXPECT_NE(outcomes.thread(0), std::this_thread::get_id());
    EXPECT_EQ(server.requestsReceived(), 5);
    EXPECT_EQ(server.connectionsAccepted(), 1);
}

TEST(HttpEngineTest, AWaitingTransferIsTakenBackOnTheCallersThreadButOneInFlightIsNot)
{
    testsupport::SilentListener listener;
    net::HttpEngine engine(oneAtATime());
    Outcomes outcomes;
    auto first = engine.start(get(listener.port()), outcomes.doneFor("first"));
    auto second = engine.start(get(listener.port()), outcomes.doneFor("second"));
    // Once the listener has a connection, the first transfer is known to be in flight. Cancelling
    // sooner could find it still waiting.
    ASSERT_TRUE(listener.hasConnection(20s));
    // The first is on the wire, so the second waits its turn.
    EXPECT_FALSE(engine.cancel(first));
    EXPECT_TRUE(engine.cancel(second));
    // A transfer already told is no longer there to cancel, so a repeat returns false and adds no
    // second record.
    EXPECT_FALSE(engine.cancel(second));
    // The zero timeout shows that cancel told the callback before it returned.
    ASSERT_TRUE(outcomes.waitFor(1, 0ms));
    EXPECT_EQ(outcomes.names(), std::vector<std::string>{"second"});
    EXPECT_EQ(outcomes.kinds(), std::vector<std::string>{"cancelled"});
    EXPECT_EQ(outcomes.thread(0), std::this_thread::get_id());
    // The first goes on until its connection breaks.
    listener.hangUp();
    ASSERT_TRUE(outcomes.waitFor(2));
    EXPECT_EQ(outcomes.kinds(), (std::vector<std::string>{"cancelled", "droppedConnection"}));
}

TEST(HttpEngineTest, StoppingTellsTheTransferInFlightThenTheWaitingOnesWithoutWaitingForTheServer)
{
    testsupport::SilentListener listener;
    // Outside the block, because the engine's destructor tells the three callbacks and they write
    // here.
    Outcomes outcomes;
    {
        net::HttpEngine engine(oneAtATime());
        engine.start(get(listener.port()), outcomes.doneFor("on the wire"));
        engine.start(get(listener.port()), outcomes.doneFor("second"));
        engine.start(get(listener.port()), outcomes.doneFor("third"));
        ASSERT_TRUE(listener.hasConnection(20s));
    }
    // No waiting: all three must have been told by the time the destructor returned, though the
    // server never answered.
    ASSERT_TRUE(outcomes.waitFor(3, 0ms));
    EXPECT_EQ(outcomes.names(), (std::vector<std::string>{"on the wire", "second", "third"}));
    EXPECT_EQ(outcomes.kinds(), std::vector<std::string>(3, "stopped"));
}

TEST(HttpEngineTest, AnAnswerPastTheLimitIsRefusedAndOneWithinItIsWhole)
{
    const std::string body(2000, 'x');
    testsupport::CannedHttpServer server(200, body);
    Outcomes outcomes;
    // The body is 2000 bytes, so 1000 refuses it and 2000 shows that an answer exactly at the
    // limit still passes.
    for (std::size_t limit : {1000, 2000}) {
        net::EngineSettings settings;
        settings.maximumAnswerSize = limit;
        net::HttpEngine engine(settings);
        engine.start(get(server.port()), outcomes.doneFor(std::to_string(limit)));
        // Outcomes is shared by both rounds, so the count to wait for grows from 1 to 2.
        ASSERT_TRUE(outcomes.waitFor(limit == 1000 ? 1 : 2));
    }
    EXPECT_EQ(outcomes.kinds(), (std::vector<std::string>{"answerTooLarge", "answered 200"}));
    EXPECT_EQ(std::get<net::HttpResponse>(outcomes.outcome(1)).body, body);
}

TEST(HttpEngineTest, OnlyHttpAndHttpsAreSpokenAndTheFailureSaysWhyInLibcurlsWords)
{
    net::HttpEngine engine({});
    Outcomes outcomes;
    net::HttpRequest file;
    file.url = "file:///etc/hostname";
    engine.start(file, outcomes.doneFor("file"));
    engine.start(get(testsupport::closedPort()), outcomes.doneFor("closed port"));
    ASSERT_TRUE(outcomes.waitFor(2));
    // Both failures are of the same kind, so only the summaries below tell a refused scheme from a
    // refused connection.
    ASSERT_EQ(outcomes.kinds(), (std::vector<std::string>{"unreachable", "unreachable"}));
    auto refused = std::get<net::TransferFailure>(outcomes.outcome(0));
    EXPECT_EQ(refused.summary, "Unsupported protocol");
    EXPECT_EQ(refused.exchange, "GET file:///etc/hostname");
    auto closed = std::get<net::TransferFailure>(outcomes.outcome(1));
    EXPECT_EQ(closed.summary, "Couldn't connect to server");
    EXPECT_THAT(closed.detail, ::testing::HasSubstr("127.0.0.1"));
}
