#pragma once

// CannedHttpServer: a loopback HTTP/1.1 server that answers every request with the same
// status and body, for clients facing a store whose answers are wrong. Connections are
// kept open between requests, several at a time. With Ending::cutShort each answer
// promises more bytes than it sends, and the connection is closed after them.
//
//   testsupport::CannedHttpServer server(200, R"({"answers": 7})");
//   configure("http://127.0.0.1:" + std::to_string(server.port()) + "/");
//   ... every request the client sends gets that answer ...

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class CannedHttpServer {
public:
    enum class Ending { whole, cutShort };

    CannedHttpServer(int status, std::string body, Ending ending = Ending::whole);
    ~CannedHttpServer();
    CannedHttpServer(const CannedHttpServer&) = delete;
    CannedHttpServer& operator=(const CannedHttpServer&) = delete;

    int port() const { return m_port; }
    // Counted when a whole request has arrived, before its answer goes out.
    int requestsReceived() const { return m_received; }
    // Connections accepted so far: fewer than requests when clients keep theirs.
    int connectionsAccepted() const { return m_accepted; }

private:
    void acceptConnections();
    void serve(int connection);

    int m_listener = -1;
    int m_port = 0;
    std::string m_answer;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_received{0};
    std::atomic<int> m_accepted{0};
    std::mutex m_mutex;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

}
