// scripts/cluster.sh as a person runs it: started from a terminal (its own process group),
// it prints the balancer's address, CA file and keys; the app's client signs up, logs in,
// saves and reads an event through nginx over verified TLS and HTTP/2; Ctrl-C (SIGINT to
// the group) stops PostgreSQL, the instances and nginx, and nothing of it keeps running.

#include "backend/Schema.h"
#include "store/client/RecordStore.h"
#include "support/CompletionProbe.h"
#include "support/SmtpServer.h"
#include "support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using ::testing::HasSubstr;

namespace {

// The processes whose command line names `text` (the cluster's folder is in every part's:
// the instances' --data, nginx's -p, PostgreSQL's -D).
std::vector<std::string> processesNaming(const std::string& text)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        if (std::atoi(entry.path().filename().c_str()) <= 0 || entry.path().filename() == std::to_string(::getpid()))
            continue;
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::replace(line.begin(), line.end(), '\0', ' ');
        if (line.find(text) != std::string::npos)
            found.push_back(entry.path().filename().string() + ": " + line);
    }
    return found;
}

// The script, run in a process group of its own as a terminal runs a command, with its
// output read as it comes.
class ClusterScript {
public:
    struct Ports {
        unsigned short balancer;
        std::vector<unsigned short> instances;
        unsigned short postgres;
    };

    ClusterScript(const std::filesystem::path& folder, const Ports& ports)
    {
        std::string instancePorts;
        for (auto port : ports.instances)
            instancePorts += (instancePorts.empty() ? "" : ",") + std::to_string(port);
        std::vector<std::string> arguments = {"/bin/bash", (testsupport::sourceDir() / "scripts" / "cluster.sh").string(),
            "--port", std::to_string(ports.balancer), "--instance-ports", instancePorts, "--postgres-port",
            std::to_string(ports.postgres), "--folder", folder.string()};
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error("ClusterScript: no pipe");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setpgid(0, 0);
            ::dup2(ends[1], STDOUT_FILENO);
            ::dup2(ends[1], STDERR_FILENO);
            // The test's own build, as built.
            ::setenv("ZELVIO_RUN_NO_BUILD", "1", 1);
            ::setenv("ZELVIO_BUILD_DIR", testsupport::binaryDir().c_str(), 1);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::setpgid(m_pid, m_pid); // also here, so that the group exists before any signal
        m_group = m_pid;
        ::close(ends[1]);
        m_output = ends[0];
    }

    // A test that failed half-way still stops the cluster the script's way: PostgreSQL
    // runs in a session of its own, out of reach of a signal to the group.
    ~ClusterScript()
    {
        if (m_pid > 0 && interrupt(std::chrono::seconds(60)) == -1) {
            ::kill(-m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0)
            ::close(m_output);
    }

    pid_t group() const { return m_group; }
    const std::string& output() const { return m_text; }

    // Reads the output until it holds `text` or the script ends; whether it does.
    bool waitForOutput(const std::string& text, std::chrono::seconds limit)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (m_text.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            if (!readSome())
                return m_text.find(text) != std::string::npos;
        }
        return m_text.find(text) != std::string::npos;
    }

    // Ctrl-C in the terminal: SIGINT to the whole group. The script's exit status, or -1
    // when it did not end within `limit`.
    int interrupt(std::chrono::seconds limit)
    {
        ::kill(-m_pid, SIGINT);
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (readSome() && std::chrono::steady_clock::now() < deadline) {
        }
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ::poll(nullptr, 0, 50);
        }
        return -1;
    }

private:
    // Whether the output is still open.
    bool readSome()
    {
        pollfd readable{m_output, POLLIN, 0};
        if (::poll(&readable, 1, 200) <= 0)
            return true;
        char buffer[4096];
        auto count = ::read(m_output, buffer, sizeof buffer);
        if (count > 0)
            m_text.append(buffer, static_cast<std::size_t>(count));
        return count > 0;
    }

    pid_t m_pid = -1;
    pid_t m_group = -1;
    int m_output = -1;
    std::string m_text;
};

// Five loopback ports that were free a moment ago, all different.
ClusterScript::Ports freshPorts()
{
    std::set<unsigned short> taken;
    auto next = [&] {
        unsigned short port;
        do
            port = testsupport::freeLoopbackPort();
        while (!taken.insert(port).second);
        return port;
    };
    ClusterScript::Ports ports;
    ports.balancer = next();
    ports.instances = {next(), next(), next()};
    ports.postgres = next();
    return ports;
}

std::string printed(const std::string& output, const std::string& label)
{
    std::smatch match;
    std::regex line(label + R"(:\s+(\S+))");
    return std::regex_search(output, match, line) ? match[1].str() : std::string();
}

template<typename ResultType, typename Start>
ResultType await(Start start)
{
    CompletionProbe<ResultType> probe;
    start(probe.completion());
    EXPECT_TRUE(probe.wait(60s)) << "the completion was never called";
    EXPECT_TRUE(probe.calledOnceOnMainThread());
    if (probe.calls() == 0)
        return base::Error{base::ErrorCode::timedOut, "test.no_completion", "no completion"};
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
    std::unique_ptr<ClusterScript> script;
    // The ports were free a moment ago; another test may take one before the script binds
    // it. Then it starts again on others.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        std::filesystem::remove_all(folder);
        ports = freshPorts();
        script = std::make_unique<ClusterScript>(folder, ports);
        if (script->waitForOutput("Ctrl-C stops everything", 120s))
            break;
        bool collided = script->output().find("in use") != std::string::npos;
        ASSERT_TRUE(collided && attempt < 3) << "the cluster did not start:\n" << script->output();
        script.reset();
    }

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
