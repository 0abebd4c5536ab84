/*
 * Runs the service as a child process and follows it through a pipe. start() builds the command
 * line, forks, and gives the pipe to a reader thread that gathers the output under m_mutex;
 * waitForPort() then finds the port in that output, and waitForHealth() makes one request before
 * start() returns. stop() and kill() both wait for the process and join the reader, which leaves
 * the object ready for another start(). A positive m_pid is what marks the service as running.
 */
#include "support/StoreServer.h"

#include "support/HttpClient.h"
#include "support/PostgresServer.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <thread>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

using namespace std::chrono_literals;

constexpr const char* listeningLine = "zelvio-store listening on 127.0.0.1:";

std::filesystem::path builtBinary()
{
    return binaryDir() / "store" / "server" / "zelvio-store";
}

}

StoreServer::StoreServer()
    : StoreServer(Options{})
{
}

StoreServer::StoreServer(Options options)
    : m_options(std::move(options))
{
    bool ownStorage = std::find(m_options.arguments.begin(), m_options.arguments.end(), "--storage")
        != m_options.arguments.end();
    auto engine = m_options.engine.value_or(testStorageIsPostgres() ? StoreEngine::postgresql : StoreEngine::sqlite);
    if (engine == StoreEngine::postgresql && !ownStorage)
        m_storage = PostgresServer::shared().createDatabase(PostgresServer::Contents::migrated);
    start();
}

StoreServer::~StoreServer()
{
    stop();
}

std::string StoreServer::baseUrl() const
{
    bool tls = !m_options.tlsCertificate.empty();
    return std::string(tls ? "https" : "http") + "://" + (tls ? "localhost" : "127.0.0.1") + ":"
        + std::to_string(m_port);
}

std::string StoreServer::output() const
{
    std::lock_guard lock(m_mutex);
    return m_output;
}

std::string StoreServer::metricsTarget() const
{
    std::smatch match;
    auto logged = output();
    if (!std::regex_search(logged, match, std::regex(R"(metrics on (127\.0\.0\.1:\d+)/metrics)")))
        throw std::runtime_error("no metrics listener in: " + logged);
    return match[1];
}

void StoreServer::authorize(HttpClient& client) const
{
    client.setHeader("X-Zelvio-Application-Id", applicationId);
    client.setHeader("X-Zelvio-Client-Key", clientKey);
    if (!m_options.tlsCertificate.empty())
        client.setCaFile((m_options.caFile.empty() ? m_options.tlsCertificate : m_options.caFile).string());
}

void StoreServer::start()
{
    if (m_pid > 0)
        return;
    auto data = m_options.data.empty() ? dataFolder() / "data" : m_options.data;
    auto binary = m_options.binary.empty() ? builtBinary() : m_options.binary;
    std::vector<std::string> arguments = {binary.string(), "serve", "--listen", m_options.listen, "--data", data.string(),
        "--application-id", applicationId, "--client-key", clientKey, "--threads", "4"};
    if (!m_options.tlsCertificate.empty()) {
        arguments.insert(arguments.end(), {"--tls-cert", m_options.tlsCertificate.string(), "--tls-key",
                                              m_options.tlsKey.string()});
    }
    if (!m_storage.empty())
        arguments.insert(arguments.end(), {"--storage", m_storage});
    arguments.insert(arguments.end(), m_options.arguments.begin(), m_options.arguments.end());
    // These pointers lead into the strings of arguments, so that vector must stay unchanged until
    // execv, which also needs the null at the end.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    // Close-on-exec keeps both original ends out of the new program, while the copies dup2 makes
    // stay open as its stdout and stderr.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("StoreServer: cannot create a pipe");
    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("StoreServer: cannot fork");
    if (pid == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // Set before the waits below, because their failure paths call kill(), which does nothing
    // without a pid.
    m_pid = pid;
    {
        std::lock_guard lock(m_mutex);
        // Output of earlier runs is kept, so the search for the port begins here; otherwise a
        // restart could read the old port.
        m_outputStart = m_output.size();
        m_outputClosed = false;
    }
    m_reader = std::thread([this, descriptor = pipeEnds[0]] { readOutput(descriptor); });
    waitForPort();
    waitForHealth();
}

void StoreServer::startOn(std::string listen)
{
    // start() returns at once while a process runs, so the old one has to end before the new
    // address can take effect.
    stop();
    m_options.listen = std::move(listen);
    start();
}

void StoreServer::readOutput(int descriptor)
{
    char buffer[4096];
    while (true) {
        auto count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        // Taken only after read() returns, so a silent service doesn't keep output() from the
        // lock.
        std::lock_guard lock(m_mutex);
        if (count <= 0) {
            m_outputClosed = true;
            m_changed.notify_all();
            break;
        }
        m_output.append(buffer, static_cast<std::size_t>(count));
        m_changed.notify_all();
    }
    ::close(descriptor);
}

void StoreServer::waitForPort()
{
    std::unique_lock lock(m_mutex);
    std::size_t found = std::string::npos;
    bool arrived = m_changed.wait_for(lock, m_options.startLimit, [&] {
        found = m_output.find(listeningLine, m_outputStart);
        // The newline must have arrived too: if a read ended after the digits 43 of port 43127,
        // the port would come out as 43. Closed output ends the wait early.
        return (found != std::string::npos && m_output.find('\n', found) != std::string::npos) || m_outputClosed;
    });
    if (!arrived || found == std::string::npos) {
        std::string output = m_output.substr(m_outputStart);
        // kill() joins the reader, which needs this mutex to note the end of the output, so
        // keeping the lock would deadlock.
        lock.unlock();
        // Joins the reader before the throw: when the constructor fails the destructor doesn't
        // run, and destroying a joinable std::thread terminates the program.
        kill();
        throw std::runtime_error("zelvio-store did not start: " + output);
    }
    m_port = static_cast<unsigned short>(std::stoi(m_output.substr(found + std::string(listeningLine).size())));
}

void StoreServer::waitForHealth()
{
    HttpClient client(baseUrl());
    authorize(client);
    auto answer = client.get("/health");
    if (answer.status != 200) {
        auto output = this->output();
        kill();
        throw std::runtime_error("zelvio-store does not answer /health: " + answer.transportError + " " + output);
    }
}

void StoreServer::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    reap();
}

namespace {

// True once every thread of `pid` is stopped ("T" in its stat line).
bool everyThreadStopped(pid_t pid)
{
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", error);
    if (error)
        return false;
    for (const auto& task : tasks) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The state letter follows the name in parentheses, and the name may itself hold spaces or
        // a ")", hence the search from the end. In "812 (zelvio-store) T 1" the last ")" is at 17
        // and the state at 19.
        auto end = line.rfind(')');
        if (end == std::string::npos || end + 2 >= line.size() || line[end + 2] != 'T')
            return false;
    }
    return true;
}

}

void StoreServer::pause()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGSTOP);
    // The stop reaches each thread when it next runs; on a loaded machine that is later, so
    // wait until the service can answer nothing (without running the caller's run loop).
    auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (!everyThreadStopped(m_pid) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(1ms);
}

void StoreServer::resume()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGCONT);
}

void StoreServer::stop()
{
    if (m_pid <= 0)
        return;
    // A stopped process doesn't act on SIGTERM until it continues; without this a paused service
    // would sit out the 10 s and be killed.
    resume();
    ::kill(m_pid, SIGTERM);
    // waitpid() has no time limit of its own, so it runs on another thread and the future supplies
    // one.
    auto ended = std::async(std::launch::async, [pid = m_pid] { ::waitpid(pid, nullptr, 0); });
    if (ended.wait_for(10s) != std::future_status::ready)
        ::kill(m_pid, SIGKILL);
    ended.wait();
    m_pid = -1;
    if (m_reader.joinable())
        m_reader.join();
}

void StoreServer::reap()
{
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    if (m_reader.joinable())
        m_reader.join();
}

}
