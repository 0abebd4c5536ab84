// The client's own errors: a store that never answers, one that cannot be reached, an
// address that is not secure, and a client shut down with requests in flight. Each is
// checked against real sockets on this machine.

#include "store/client/RecordStore.h"
#include "base/Log.h"
#include "support/CannedHttpServer.h"
#include "support/CompletionProbe.h"
#include "support/SilentListener.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using testsupport::closedPort;
using testsupport::SilentListener;

namespace {

// Returns the first IPv4 address of this machine that is not loopback, or an empty string when
// there is none or the interfaces cannot be listed. The caller has to handle the empty case.
std::string firstNonLoopbackAddress()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    std::string found;
    for (ifaddrs* entry = list; entry && found.empty(); entry = entry->ifa_next) {
        // An interface may have no address at all, so the null check comes before the family is
        // read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN];
        auto* address = reinterpret_cast<sockaddr_in*>(entry->ifa_addr);
        ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
        // The address is stored in network byte order; after ntohl the first of its four numbers
        // is in the top byte. Loopback is the whole block whose first number is 127, not just one
        // address.
        if ((ntohl(address->sin_addr.s_addr) >> 24) != 127)
            found = text;
    }
    ::freeifaddrs(list);
    return found;
}

// Starts with a client that has not been configured, which one test uses as it is. The others call
// configure first, some repeatedly on the same client, to point it at a listener, a canned server
// or an address that must fail.
class RecordStoreNetworkTest : public ::testing::Test {
protected:
    void configure(const std::string& serverUrl, std::chrono::milliseconds timeout = 30s)
    {
        store::StoreConfiguration configuration;
        configuration.applicationIdentifier = "app";
        configuration.clientKey = "key";
        configuration.serverUrl = serverUrl;
        configuration.dataFolder = data.path();
        configuration.timeout = timeout;
        client->configureStore(configuration);
    }

    // Declared before client so that it is destroyed after it: the folder outlives the client that
    // was given its path.
    testsupport::TemporaryFolder data;
    std::unique_ptr<store::RecordStore> client = std::make_unique<store::RecordStore>();
};

}

TEST_F(RecordStoreNetworkTest, AStoreThatNeverAnswersGivesATimeoutOnce)
{
    SilentListener listener;
    // The short timeout keeps the test quick, while the wait of 10 seconds below leaves ample room
    // for it to expire on a slow machine.
    configure("http://127.0.0.1:" + std::to_string(listener.port()) + "/", 300ms);
    CompletionProbe<base::Result<std::vector<store::RecordPtr>>> found;
    client->findRecords(store::RecordQuery("Event"), found.completion());
    EXPECT_EQ(found.calls(), 0) << "a completion must never run inside the call";
    ASSERT_TRUE(found.wait(10s));
    EXPECT_TRUE(found.calledOnceOnMainThread());
    ASSERT_FALSE(found.result());
    EXPECT_EQ(found.result().error().code, base::ErrorCode::timedOut);
    EXPECT_EQ(found.result().error().reason, "store_timeout");
    EXPECT_EQ(found.result().error().message, "The store took too long to answer. Try again in a moment.");
    // Shows that the client did connect, so the error stands for a missing answer and not for a
    // failed connection.
    EXPECT_TRUE(listener.hasConnection());
}

TEST_F(RecordStoreNetworkTest, AStoreThatCannotBeReachedSaysSoToThePersonAndWhyToTheLog)
{
    // Set up before the request is made, so that the line logged for the failure falls within the
    // capture.
    base::LogCapture log;
    int port = closedPort();
    configure("http://127.0.0.1:" + std::to_string(port) + "/");
    CompletionProbe<base::Result<void>> saved;
    auto record = client->newRecord("Event");
    record->setField("title", std::string("Concert"));
    client->saveRecord(record, saved.completion());
    ASSERT_TRUE(saved.wait());
    EXPECT_TRUE(saved.calledOnceOnMainThread());
    ASSERT_FALSE(saved.result());
    EXPECT_EQ(saved.result().error().code, base::ErrorCode::unavailable);
    EXPECT_EQ(saved.result().error().reason, "store_unreachable");
    EXPECT_EQ(saved.result().error().message, "Zelvio could not reach the store. Check your connection and try again.");
    // A failed save must not mark the record as stored.
    EXPECT_TRUE(record->isNew());
    auto lines = log.lines();
    auto cause = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        // find(...) == 0 asks that the line begin with the request's method and address. Leaving
        // out the first letter lets "onnect" match both "Connect" and "connect" in the cause.
        return line.find("store client: POST http://127.0.0.1:" + std::to_string(port)) == 0 && line.find("onnect") != std::string::npos;
    });
    EXPECT_NE(cause, lines.end()) << "the technical cause is in the diagnostic log";
}

TEST_F(RecordStoreNetworkTest, AConnectionDroppedBeforeTheAnswerSaysSoOnce)
{
    // Takes the client's connection and hangs up without a word.
    SilentListener listener;
    // Runs on a second thread because the main thread is held in found.wait below, where the
    // completion has to arrive. It waits for the connection first, so that there is one to drop.
    std::thread hangUp([&] {
        if (listener.hasConnection(20s))
            listener.hangUp();
    });
    base::LogCapture log;
    configure("http://127.0.0.1:" + std::to_string(listener.port()) + "/");
    CompletionProbe<base::Result<std::vector<store::RecordPtr>>> found;
    client->findRecords(store::RecordQuery("Event"), found.completion());
    ASSERT_TRUE(found.wait(20s));
    hangUp.join();
    EXPECT_TRUE(found.calledOnceOnMainThread());
    ASSERT_FALSE(found.result());
    EXPECT_EQ(found.result().error().message, "The connection to the store broke off before it answered. Try again.");
    auto lines = log.lines();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.find("store client: ") == 0; }),
              lines.end());
}

TEST_F(RecordStoreNetworkTest, ABurstWhoseAnswersCannotBeReadFailsEachFindOnceWithAClearError)
{
    using Ending = testsupport::CannedHttpServer::Ending;
    // Each case pairs one canned answer with the error that every find must get. The reason is
    // compared in full, the message only by its beginning.
    struct Case {
        const char* what;
        int status;
        std::string body;
        Ending ending;
        const char* reason;
        const char* message;   // how the message starts
    };
    // The reason depends on how the answer fails. A complete body that cannot be used is
    // malformed, even the valid JSON with an empty answers list, since it holds nothing for the
    // finds that were sent. A connection cut off midway counts as unreachable, and a 502 status as
    // refused, although its HTML body is no more readable than the first case's.
    const Case cases[] = {
        {"not JSON", 200, "<html>Welcome</html>", Ending::whole, "store_malformed_answer",
         "The store's answer could not be read"},
        {"JSON cut short", 200, R"({"answers":[{"status":200,"body":{"results":[{"objectId":"e1")", Ending::whole,
         "store_malformed_answer", "The store's answer could not be read"},
        {"no answer for the queries", 200, R"({"answers":[]})", Ending::whole, "store_malformed_answer",
         "The store's answer could not be read"},
        {"connection closed mid-answer", 200, R"({"answers":[{"status":200)", Ending::cutShort, "store_unreachable",
         "The connection to the store broke off before it answered. Try again."},
        {"a gateway's error page", 502, "<html>Bad gateway</html>", Ending::whole, "store_refused",
         "The store refused the request (status 502)."},
    };
    for (const auto& c : cases) {
        testsupport::CannedHttpServer server(c.status, c.body, c.ending);
        // Points the same client at this case's server, so a failure in one case must not spoil
        // the requests of the next.
        configure("http://127.0.0.1:" + std::to_string(server.port()) + "/");
        // One find alone and the rest in batch requests, all in one turn of the run loop.
        std::vector<CompletionProbe<base::Result<std::vector<store::RecordPtr>>>> probes(60);
        for (std::size_t i = 0; i < probes.size(); ++i)
            client->findRecords(store::RecordQuery("Event").equals("objectId", "e" + std::to_string(i)), probes[i].completion());
        ASSERT_TRUE(kit::RunLoop::main().runUntil(
            [&] { return std::all_of(probes.begin(), probes.end(), [](auto& p) { return p.calls() > 0; }); }, 30s)) << c.what;
        // Lets a second call to a completion arrive, if there is one, before
        // calledOnceOnMainThread is checked.
        kit::RunLoop::main().runPending();
        // Of the 60 finds one goes alone, and the other 59 need at least two batches, which makes
        // three requests the minimum.
        EXPECT_GE(server.requestsReceived(), 3) << c.what << ": the burst went as one find and at least two batches";
        for (auto& probe : probes) {
            ASSERT_TRUE(probe.calledOnceOnMainThread()) << c.what;
            ASSERT_FALSE(probe.result()) << c.what;
            EXPECT_EQ(probe.result().error().reason, c.reason) << c.what;
            // rfind with position 0 can only match at the start, so a result of 0 means that the
            // message begins with the expected text.
            EXPECT_EQ(probe.result().error().message.rfind(c.message, 0), 0u) << c.what << ": " << probe.result().error().message;
        }
    }
}

TEST_F(RecordStoreNetworkTest, PlainHttpToAnotherMachineIsRefusedWithoutSendingAnything)
{
    std::string address = firstNonLoopbackAddress();
    std::unique_ptr<SilentListener> listener;
    // Used only when the machine has no address besides loopback. It comes from a range reserved
    // for documentation, and the test then checks the error alone, having no listener to watch.
    std::string url = "http://192.0.2.1/";
    if (!address.empty()) {
        // Listens on the very address the client is given, so a client that did send the password
        // over plain HTTP would connect here and be noticed.
        listener = std::make_unique<SilentListener>(address);
        url = "http://" + address + ":" + std::to_string(listener->port()) + "/";
    }
    configure(url);
    CompletionProbe<base::Result<store::UserAccountPtr>> loggedIn;
    client->logIn("ana", "secret password", loggedIn.completion());
    ASSERT_TRUE(loggedIn.wait());
    EXPECT_TRUE(loggedIn.calledOnceOnMainThread());
    ASSERT_FALSE(loggedIn.result());
    EXPECT_EQ(loggedIn.result().error().reason, "store_insecure_address");
    // The message has to name https, so that it points to what the address lacks.
    EXPECT_NE(loggedIn.result().error().message.find("https"), std::string::npos);
    if (listener) {
        EXPECT_FALSE(listener->hasConnection()) << "nothing may be sent to " << url;
    }
}

TEST_F(RecordStoreNetworkTest, OnlyHttpsAndLoopbackHttpAreAccepted)
{
    struct Case { const char* url; const char* code; };
    // The third entry only begins like a loopback address; it is a host name under "example", so
    // comparing the start of the text is not enough to accept it. The ftp entry does name loopback
    // and is still a bad address because of its scheme. For the accepted ones, store_unreachable
    // is the proof that the check let them through to the network.
    const Case cases[] = {
        {"http://10.0.0.1:8631/", "store_insecure_address"},
        {"http://store.example/", "store_insecure_address"},
        {"http://127.0.0.2.example/", "store_insecure_address"},
        {"ftp://127.0.0.1/", "store_bad_address"},
        {"not an address", "store_bad_address"},
        {"", "store_bad_address"},
        // Accepted addresses go on to the network, where nothing listens on port 1.
        {"http://127.0.0.1:1/", "store_unreachable"},
        {"http://localhost:1/", "store_unreachable"},
        {"http://[::1]:1/", "store_unreachable"},
        {"https://127.0.0.1:1/", "store_unreachable"},
    };
    for (const auto& c : cases) {
        configure(c.url);
        CompletionProbe<base::Result<void>> reset;
        // A password reset needs neither a login nor a record, so the address is the only thing
        // that varies between the cases.
        client->requestPasswordReset("ana@example.org", reset.completion());
        ASSERT_TRUE(reset.wait()) << c.url;
        ASSERT_FALSE(reset.result()) << c.url;
        EXPECT_EQ(reset.result().error().reason, c.code) << c.url << ": " << reset.result().error().message;
    }
}

TEST_F(RecordStoreNetworkTest, ShuttingDownDeliversEveryPendingCompletionOnce)
{
    SilentListener listener;
    configure("http://127.0.0.1:" + std::to_string(listener.port()) + "/");
    std::vector<CompletionProbe<base::Result<std::vector<store::RecordPtr>>>> probes(20);
    for (auto& probe : probes)
        client->findRecords(store::RecordQuery("Event"), probe.completion());
    // Waits until the client has connected, so that it is destroyed with work under way and not
    // before anything has started.
    ASSERT_TRUE(listener.hasConnection(10s));
    // Destroys the client while all 20 finds are still open. Their completions come afterwards
    // through the main run loop, so they must not depend on the client still existing.
    client.reset();
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] { return std::all_of(probes.begin(), probes.end(), [](auto& p) { return p.calls() > 0; }); }, 10s));
    kit::RunLoop::main().runPending();
    for (auto& probe : probes) {
        EXPECT_TRUE(probe.calledOnceOnMainThread());
        ASSERT_FALSE(probe.result());
        EXPECT_EQ(probe.result().error().message, "The store client was shut down.");
    }
}

TEST_F(RecordStoreNetworkTest, AnUnconfiguredClientAnswersWithAnError)
{
    CompletionProbe<base::Result<void>> deleted;
    // Making a record works without a configuration; only the request that follows fails, and it
    // does so through its completion like any other error.
    auto record = client->newRecord("Event");
    client->deleteRecord(record, deleted.completion());
    ASSERT_TRUE(deleted.wait());
    EXPECT_TRUE(deleted.calledOnceOnMainThread());
    EXPECT_FALSE(deleted.result());

    CompletionProbe<base::Result<std::vector<store::RecordPtr>>> found;
    client->findRecords(store::RecordQuery("Event"), found.completion());
    ASSERT_TRUE(found.wait());
    ASSERT_FALSE(found.result());
    EXPECT_EQ(found.result().error().reason, "store_not_configured");
}

TEST_F(RecordStoreNetworkTest, BadInputIsRefusedBeforeAnythingIsSent)
{
    SilentListener listener;
    configure("http://127.0.0.1:" + std::to_string(listener.port()) + "/");
    // The record is made by a function, so each one is built inside the loop from the configured
    // client, and one case can return a null pointer.
    struct Case { const char* name; std::function<store::RecordPtr()> record; const char* code; };
    const Case cases[] = {
        {"invalid UTF-8", [&] {
             auto r = client->newRecord("Event");
             // The byte C3 opens a two-byte UTF-8 sequence, and the string ends before the second
             // byte, so the text is not valid UTF-8.
             r->setField("title", std::string("caf\xC3"));
             return r;
         }, "invalid_value"},
        {"a key with quotes", [&] {
             auto r = client->newRecord("Event");
             // Here the field's name is at fault and not its value, which is why the expected
             // reason is invalid_key.
             r->setField("ti\"tle", std::string("x"));
             return r;
         }, "invalid_key"},
        {"a class name with SQL", [&] { return client->newRecord("Event; DROP TABLE records"); }, "store_invalid_request"},
        {"no record", [] { return store::RecordPtr(); }, "store_invalid_request"},
    };
    for (const auto& c : cases) {
        CompletionProbe<base::Result<void>> saved;
        client->saveRecord(c.record(), saved.completion());
        ASSERT_TRUE(saved.wait()) << c.name;
        EXPECT_TRUE(saved.calledOnceOnMainThread()) << c.name;
        ASSERT_FALSE(saved.result()) << c.name;
        EXPECT_EQ(saved.result().error().reason, c.code) << c.name;
        EXPECT_FALSE(saved.result().error().message.empty());
    }
    // One check after the loop covers all four cases: a single connection from any of them would
    // make it fail.
    EXPECT_FALSE(listener.hasConnection());

    store::StoreConfiguration injected;
    // Carriage return and line feed end a line in HTTP. Written into a request header as it
    // stands, this identifier would add a second header named X-Other.
    injected.applicationIdentifier = "app\r\nX-Other: 1";
    injected.serverUrl = "http://127.0.0.1:" + std::to_string(listener.port()) + "/";
    injected.dataFolder = data.path();
    client->configureStore(injected);
    CompletionProbe<base::Result<void>> reset;
    // The bad configuration is reported here, through the completion of the first request made
    // with it; configureStore above gives the test no result to check.
    client->requestPasswordReset("ana@example.org", reset.completion());
    ASSERT_TRUE(reset.wait());
    ASSERT_FALSE(reset.result());
    EXPECT_EQ(reset.result().error().reason, "store_bad_configuration");
    EXPECT_FALSE(listener.hasConnection());
}
