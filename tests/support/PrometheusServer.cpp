/*
 * Starts a Prometheus process that scrapes the given targets every second and reads values back
 * through its HTTP API. The constructor writes the configuration once, then tries ports until
 * launchOnPort() has a process that reports itself ready. An m_pid above 0 stands for a running
 * process that the destructor must stop, and configuration, data and log all lie in m_folder.
 */
#include "support/PrometheusServer.h"

#include "support/HttpClient.h"
#include "support/LoggedProcess.h"
#include "support/Polling.h"
#include "support/SmtpServer.h"

#include <signal.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace {

std::string escapedForUrl(const std::string& text)
{
    std::string out;
    // Unsigned, because isalnum is undefined for the negative values that bytes of UTF-8 text can
    // have as plain char.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Room for three characters and the closing zero: "{" is 0x7B and becomes "%7B".
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

}

PrometheusServer::PrometheusServer(const std::vector<std::string>& targets)
{
    std::ofstream config(m_folder.path() / "prometheus.yml");
    config << "global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
              "scrape_configs:\n  - job_name: zelvio-store\n    static_configs:\n      - targets: [";
    // Targets a:1 and b:2 give ['a:1', 'b:2'].
    for (std::size_t i = 0; i < targets.size(); ++i)
        config << (i > 0 ? ", " : "") << "'" << targets[i] << "'";
    config << "]\n";
    // Flushes the text to the file before the child reads it.
    config.close();
    // The free port is let go before Prometheus binds it; another process may take it in
    // between, and then the next try takes another.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freeLoopbackPort();
        if (launchOnPort())
            return;
    }
    throw std::runtime_error("prometheus did not start: " + log());
}

// Returns false when the process ended by itself, as it does when its port was taken, and the
// caller then tries another. A process that lives but is not ready in time is killed and throws,
// with no further try.
bool PrometheusServer::launchOnPort()
{
    m_pid = startLoggedProcess({"/usr/bin/prometheus", "--config.file=" + (m_folder.path() / "prometheus.yml").string(),
                                   "--storage.tsdb.path=" + (m_folder.path() / "data").string(),
                                   "--web.listen-address=127.0.0.1:" + std::to_string(m_port)},
        m_folder.path() / "prometheus.log");
    bool ready = pollUntil([this] {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return true;
        }
        // Until the server listens, the refused connection gives status 0 and the poll goes on.
        return HttpClient("http://127.0.0.1:" + std::to_string(m_port)).get("/-/ready").status == 200;
    }, std::chrono::seconds(60), std::chrono::milliseconds(100));
    if (!ready && m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        throw std::runtime_error("prometheus was not ready within 60 s: " + log());
    }
    return m_pid > 0;
}

PrometheusServer::~PrometheusServer()
{
    if (m_pid > 0)
        stopLoggedProcess(m_pid, std::chrono::seconds(10));
}

std::optional<double> PrometheusServer::value(const std::string& query) const
{
    HttpClient http("http://127.0.0.1:" + std::to_string(m_port));
    auto answer = http.get("/api/v1/query?query=" + escapedForUrl(query));
    if (answer.status != 200)
        return std::nullopt;
    // The defaults turn an answer without "data" or "result" into an empty array, which the size
    // check then rejects.
    auto result = answer.json().value("data", nlohmann::json::object()).value("result", nlohmann::json::array());
    // No series, or several, leave no single number to return.
    if (result.size() != 1)
        return std::nullopt;
    // [ <time>, "<value>" ]
    return std::stod(result[0]["value"][1].get<std::string>());
}

std::string PrometheusServer::log() const
{
    std::ifstream file(m_folder.path() / "prometheus.log");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}
