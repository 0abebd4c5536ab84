// scripts/cluster.sh as a person runs it: started from a terminal (its own process group),
// it prints the balancer's address, CA file and keys; the app's client signs up, logs in,
// saves and reads an event through nginx over verified TLS and HTTP/2; Ctrl-C (SIGINT to
// the group) stops PostgreSQL, the instances and nginx, and nothing of it keeps running.
// An instance killed under writers is started again by the script while the others serve,
// and a folder the script kept starts again with its data.

#include "store/cluster/ClusterScript.h"

#include "backend/Schema.h"
#include "kit/RunLoop.h"
#include "store/client/RecordStore.h"
#include "support/CompletionProbe.h"
#include "support/HttpClient.h"
#include "support/SmtpServer.h"
#include "support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using clusterscript::ClusterScript;
using clusterscript::printed;
using clusterscript::processesNaming;

namespace {

// The script started on fresh ports, and its banner printed. The ports were free a moment
// ago; another test may take one before the script binds it. Then it starts again on others
// (a folder the failed start left is one the script takes up again).
std::unique_ptr<ClusterScript> startedScript(const std::filesystem::path& folder, ClusterScript::Ports& ports,
    const std::filesystem::path& temporaryFolders = std::filesystem::temp_directory_path())
{
    for (int attempt = 1;; ++attempt) {
        ports = clusterscript::freshPorts();
        auto script = std::make_unique<ClusterScript>(folder, ports, temporaryFolders);
        if (script->waitForOutput("Ctrl-C stops everything", 120s))
            return script;
        bool collided = script->output().find("in use") != std::string::npos;
        EXPECT_TRUE(collided && attempt < 3) << "the cluster did not start:\n" << script->output();
        if (!collided || attempt == 3)
            return nullptr;
    }
}

store::StoreConfiguration clientConfiguration(const ClusterScript& script, const ClusterScript::Ports& ports,
    const std::filesystem::path& dataFolder)
{
    store::StoreConfiguration configuration;
    configuration.applicationIdentifier = printed(script.output(), "application id");
    configuration.clientKey = printed(script.output(), "client key");
    configuration.serverUrl = "https://localhost:" + std::to_string(ports.balancer) + "/";
    configuration.certificateAuthorityFile = printed(script.output(), "CA file for the client");
    configuration.dataFolder = dataFolder;
    configuration.timeout = 30s;
    return configuration;
}

// A client set up as the app sets its own: its records readable by everyone, changed by
// their maker.
std::unique_ptr<store::RecordStore> appClient(const store::StoreConfiguration& configuration)
{
    auto client = std::make_unique<store::RecordStore>();
    client->configureStore(configuration);
    store::AccessRights defaults;
    defaults.publicRead = true;
    client->setDefaultAccess(defaults, store::GrantCurrentUser::yes);
    return client;
}

// The one zelvio-store process serving `instanceFolder`, or -1.
pid_t instanceProcess(const std::filesystem::path& instanceFolder)
{
    for (const auto& line : processesNaming("--data " + instanceFolder.string() + " "))
        if (line.find("zelvio-store serve") != std::string::npos)
            return std::atoi(line.c_str());
    return -1;
}

template<typename ResultType, typename Start>
ResultType await(Start start)
{
    CompletionProbe<ResultType> probe;
    start(probe.completion());
    EXPECT_TRUE(probe.wait(60s)) << "the completion was never called";
    EXPECT_TRUE(probe.calledOnceOnMainThread());
    if (probe.calls() == 0)
        return base::Error{base::ErrorCode::timedOut, "test_no_completion", "no completion"};
    return probe.result();
}

}

TEST(PostgresClusterScriptTest, TheClusterItStartsServesTheAppOverHttp2AndCtrlCLeavesNothingRunning)
{
    testsupport::TemporaryFolder parent;
    // PostgreSQL runs as its own account under root, and must reach the folder.
    ::chmod(parent.path().c_str(), 0711);
    auto folder = parent.path() / "cluster";
    ClusterScript::Ports ports;
    auto script = startedScript(folder, ports);
    ASSERT_TRUE(script);

    std::string address = "https://localhost:" + std::to_string(ports.balancer) + "/";
    EXPECT_THAT(script->output(), HasSubstr("The store answers at " + address));
    std::string authority = printed(script->output(), "CA file for the client");
    ASSERT_TRUE(std::filesystem::exists(authority)) << script->output();

    store::StoreConfiguration configuration;
    configuration.applicationIdentifier = printed(script->output(), "application id");
    configuration.clientKey = printed(script->output(), "client key");
    configuration.serverUrl = address;
    configuration.certificateAuthorityFile = authority;
    configuration.timeout = 30s;
    testsupport::TemporaryFolder phone;
    testsupport::TemporaryFolder laptop;
    {
        // As the app sets its clients up: its events readable by everyone, changed by their maker.
        store::AccessRights defaults;
        defaults.publicRead = true;
        store::RecordStore ana;
        configuration.dataFolder = phone.path();
        ana.configureStore(configuration);
        ana.setDefaultAccess(defaults, store::GrantCurrentUser::yes);
        auto account = std::make_shared<store::UserAccount>();
        account->setUsername("ana");
        account->setPassword("Correct horse battery 7");
        account->setEmail("ana@example.org");
        account->setField(schema::key::name, std::string("Ana"));
        auto signedUp = await<base::Result<void>>([&](auto done) { ana.signUp(account, done); });
        ASSERT_TRUE(signedUp) << signedUp.error().message;

        store::RecordStore again;
        configuration.dataFolder = laptop.path();
        again.configureStore(configuration);
        again.setDefaultAccess(defaults, store::GrantCurrentUser::yes);
        auto loggedIn = await<base::Result<store::UserAccountPtr>>(
            [&](auto done) { again.logIn("ana", "Correct horse battery 7", done); });
        ASSERT_TRUE(loggedIn) << loggedIn.error().message;
        auto event = again.newRecord(schema::eventClass);
        event->setField(schema::key::title, std::string("Concert"));
        event->setField(schema::key::location, std::string("Girona"));
        auto saved = await<base::Result<void>>([&](auto done) { again.saveRecord(event, done); });
        ASSERT_TRUE(saved) << saved.error().message;

        auto found = await<base::Result<std::vector<store::RecordPtr>>>([&](auto done) {
            ana.findRecords(store::RecordQuery(schema::eventClass).equals(schema::key::objectId, event->objectId()), done);
        });
        ASSERT_TRUE(found) << found.error().message;
        ASSERT_EQ(found->size(), 1u);
        EXPECT_EQ((*found)[0]->text(schema::key::title), "Concert");
    }
    std::ifstream accessLog(folder / "nginx" / "access.log");
    int requests = 0;
    for (std::string line; std::getline(accessLog, line); ++requests)
        EXPECT_THAT(line, HasSubstr(" HTTP/2.0 "));
    EXPECT_GE(requests, 4) << "the app's requests did not go through nginx";

    EXPECT_EQ(script->interrupt(60s), 0) << script->output();
    EXPECT_EQ(::kill(-script->group(), 0), -1) << "a process of the script's group still runs";
    EXPECT_THAT(processesNaming(folder.string()), ::testing::IsEmpty());
    for (auto port : {ports.balancer, ports.instances[0], ports.instances[1], ports.instances[2], ports.postgres})
        EXPECT_FALSE(testsupport::acceptsConnections(port)) << "port " << port << " still answers";
    EXPECT_FALSE(std::filesystem::exists(folder / "postgres" / "postmaster.pid")) << "PostgreSQL was not stopped cleanly";
    EXPECT_TRUE(std::filesystem::exists(folder / "instance-1" / "log")) << "the logs were not kept";
}

namespace {

// Keeps `inFlight` saves of the app's client going until stopped, and notes each one the
// store acknowledged.
class Writers {
public:
    Writers(store::RecordStore& client, int inFlight)
        : m_client(client)
    {
        for (int i = 0; i < inFlight; ++i)
            startWrite();
    }

    void stop() { m_stopping = true; }
    bool settled() const { return m_pending == 0; }
    std::size_t acknowledged() const { return m_acknowledged.size(); }
    const std::map<std::string, int>& acknowledgedWrites() const { return m_acknowledged; }

private:
    void startWrite()
    {
        int number = m_next++;
        auto event = m_client.newRecord(schema::eventClass);
        event->setField(schema::key::title, "write " + std::to_string(number));
        event->setField(schema::key::category, std::string("Kill"));
        ++m_pending;
        m_client.saveRecord(event, [this, event, number](base::Result<void> saved) {
            --m_pending;
            if (saved)
                m_acknowledged[event->objectId()] = number;
            if (!m_stopping)
                startWrite();
        });
    }

    store::RecordStore& m_client;
    int m_next = 0;
    int m_pending = 0;
    bool m_stopping = false;
    std::map<std::string, int> m_acknowledged;
};

// Every Event of the category "Kill" by objectId, page by page.
std::set<std::string> storedWrites(store::RecordStore& on)
{
    std::set<std::string> ids;
    for (int skip = 0;; skip += store::QueryDescription::maximumLimit) {
        auto page = await<base::Result<std::vector<store::RecordPtr>>>([&](auto done) {
            on.findRecords(store::RecordQuery(schema::eventClass)
                               .equals(schema::key::category, std::string("Kill"))
                               .ascendingBy(schema::key::title)
                               .limit(store::QueryDescription::maximumLimit)
                               .skip(skip),
                done);
        });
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

store::UserAccountPtr signUp(store::RecordStore& on, const std::string& username)
{
    auto account = std::make_shared<store::UserAccount>();
    account->setUsername(username);
    account->setPassword("Correct horse battery 7");
    account->setEmail(username + "@example.org");
    account->setField(schema::key::name, std::string("Name of " + username));
    auto signedUp = await<base::Result<void>>([&](auto done) { on.signUp(account, done); });
    EXPECT_TRUE(signedUp) << signedUp.error().message;
    return account;
}

}

TEST(PostgresClusterScriptTest, AnInstanceKilledUnderWritersIsBackWithinSecondsAndNothingAcknowledgedIsLost)
{
    testsupport::TemporaryFolder parent;
    ::chmod(parent.path().c_str(), 0711);
    ClusterScript::Ports ports;
    // The script's own temporary folder, under `parent`.
    auto script = startedScript("", ports, parent.path());
    ASSERT_TRUE(script);
    auto folder = std::filesystem::path(printed(script->output(), "CA file for the client")).parent_path();
    ASSERT_EQ(folder.parent_path(), parent.path()) << script->output();

    testsupport::TemporaryFolder phone;
    auto client = appClient(clientConfiguration(*script, ports, phone.path()));
    signUp(*client, "writer");
    auto& loop = kit::RunLoop::main();
    Writers writers(*client, 8);
    ASSERT_TRUE(loop.runUntil([&] { return writers.acknowledged() >= 40; }, 60s));

    pid_t killed = instanceProcess(folder / "instance-2");
    ASSERT_GT(killed, 0) << "no process serves instance-2";
    ASSERT_EQ(::kill(killed, SIGKILL), 0);
    auto killedAt = std::chrono::steady_clock::now();
    auto acknowledgedAtKill = writers.acknowledged();
    bool back = loop.runUntil([&] {
        pid_t now = instanceProcess(folder / "instance-2");
        return now > 0 && now != killed && testsupport::acceptsConnections(ports.instances[1]);
    }, 20s);
    auto downFor = std::chrono::steady_clock::now() - killedAt;
    EXPECT_TRUE(back) << "instance 2 was not started again:\n" << script->output();
    EXPECT_LT(downFor, 10s);
    // The others served meanwhile, and the restarted one serves too.
    EXPECT_GT(writers.acknowledged(), acknowledgedAtKill);
    ASSERT_TRUE(loop.runUntil([&] { return writers.acknowledged() >= acknowledgedAtKill + 100; }, 60s));
    writers.stop();
    ASSERT_TRUE(loop.runUntil([&] { return writers.settled(); }, 60s));

    auto stored = storedWrites(*client);
    for (const auto& [objectId, number] : writers.acknowledgedWrites())
        EXPECT_TRUE(stored.count(objectId)) << "acknowledged write " << number << " (" << objectId << ") is lost";
    testsupport::HttpClient direct("https://localhost:" + std::to_string(ports.instances[1]));
    direct.setCaFile((folder / "ca.pem").string());
    EXPECT_EQ(direct.get("/health").status, 200);
    EXPECT_TRUE(std::filesystem::exists(folder / "postgres" / "PG_VERSION")) << "the folder did not survive the kill";

    // Ctrl-C: the folder the script made goes with everything it started.
    EXPECT_EQ(script->interrupt(60s), 0) << script->output();
    EXPECT_THAT(script->output(), HasSubstr("instance 2 ended; started it again"));
    EXPECT_THAT(processesNaming(folder.string()), ::testing::IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the script's own folder was left after Ctrl-C";
}

TEST(PostgresClusterScriptTest, ASecondStartOnTheFolderItKeptServesTheSameData)
{
    testsupport::TemporaryFolder parent;
    ::chmod(parent.path().c_str(), 0711);
    auto folder = parent.path() / "cluster";
    testsupport::TemporaryFolder phone;
    testsupport::TemporaryFolder laptop;
    std::string eventId;
    {
        ClusterScript::Ports ports;
        auto script = startedScript(folder, ports);
        ASSERT_TRUE(script);
        auto client = appClient(clientConfiguration(*script, ports, phone.path()));
        signUp(*client, "ana");
        auto event = client->newRecord(schema::eventClass);
        event->setField(schema::key::title, std::string("Concert"));
        ASSERT_TRUE(await<base::Result<void>>([&](auto done) { client->saveRecord(event, done); }));
        eventId = event->objectId();
        EXPECT_EQ(script->interrupt(60s), 0) << script->output();
    }
    ASSERT_TRUE(std::filesystem::exists(folder / "postgres" / "PG_VERSION")) << "the named folder was not kept";

    ClusterScript::Ports ports;
    auto again = startedScript(folder, ports);
    ASSERT_TRUE(again);
    auto client = appClient(clientConfiguration(*again, ports, laptop.path()));
    auto loggedIn = await<base::Result<store::UserAccountPtr>>(
        [&](auto done) { client->logIn("ana", "Correct horse battery 7", done); });
    ASSERT_TRUE(loggedIn) << loggedIn.error().message << "\n" << again->output();
    auto found = await<base::Result<std::vector<store::RecordPtr>>>([&](auto done) {
        client->findRecords(store::RecordQuery(schema::eventClass).equals(schema::key::objectId, eventId), done);
    });
    ASSERT_TRUE(found) << found.error().message;
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0]->text(schema::key::title), "Concert");
    EXPECT_EQ(again->interrupt(60s), 0) << again->output();
    EXPECT_TRUE(std::filesystem::exists(folder / "postgres" / "PG_VERSION"));
}

TEST(PostgresClusterScriptTest, AFolderHoldingSomethingElseIsRefusedAndLeftAlone)
{
    testsupport::TemporaryFolder parent;
    auto folder = parent.path() / "notes";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "mine.txt") << "not a cluster";
    ClusterScript script(folder, clusterscript::freshPorts());
    EXPECT_TRUE(script.waitForOutput("neither empty nor a cluster's folder", 60s)) << script.output();
    EXPECT_TRUE(std::filesystem::exists(folder / "mine.txt"));
    EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(folder), {}).size(), 1u);
}
