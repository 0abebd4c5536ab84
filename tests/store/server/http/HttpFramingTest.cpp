// A request whose length is ambiguous is refused with 400 and the connection closed, so
// that no byte of its body can ever be read as a request of its own (request smuggling).

#include "support/RawHttpConnection.h"
#include "support/StoreCaller.h"
#include "support/StoreServer.h"

#include <gtest/gtest.h>

using testsupport::RawHttpConnection;
using testsupport::StoreCaller;
using testsupport::StoreServer;

namespace {

// A request a proxy in front could read one way and the service another.
struct AmbiguousFraming {
    const char* name;
    std::string lengthHeaders;
};

std::string keys()
{
    std::string headers = "X-Zelvio-Application-Id: ";
    headers.append(StoreServer::applicationId).append("\r\nX-Zelvio-Client-Key: ");
    headers.append(StoreServer::clientKey).append("\r\n");
    return headers;
}

// What the body carries: a whole second request that creates a record.
std::string smuggled()
{
    std::string body = R"({"fields": {"title": "smuggled"}})";
    return "POST /classes/Event HTTP/1.1\r\nHost: x\r\n" + keys() + "Content-Type: application/json\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string requestWith(const std::string& lengthHeaders, const std::string& body)
{
    return "POST /classes/Event HTTP/1.1\r\nHost: x\r\n" + keys() + "Content-Type: application/json\r\n" + lengthHeaders
        + "\r\n" + body;
}

std::vector<AmbiguousFraming> ambiguousFramings()
{
    auto length = std::to_string(smuggled().size());
    return {
        {"a coding that only contains chunked", "Transfer-Encoding: xchunked\r\n"},
        {"chunked followed by another coding", "Transfer-Encoding: chunked, gzip\r\n"},
        {"identity", "Transfer-Encoding: identity\r\n"},
        {"two Transfer-Encoding headers", "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n"},
        {"Transfer-Encoding beside Content-Length", "Transfer-Encoding: chunked\r\nContent-Length: " + length + "\r\n"},
        {"two Content-Length headers that differ", "Content-Length: 0\r\nContent-Length: " + length + "\r\n"},
        {"two equal Content-Length headers", "Content-Length: " + length + "\r\nContent-Length: " + length + "\r\n"},
        {"a Content-Length listing two lengths", "Content-Length: " + length + ", " + length + "\r\n"},
    };
}

class HttpFraming : public testing::Test {
protected:
    StoreServer store;
    StoreCaller caller{store};

    std::size_t storedEvents() { return testsupport::objectIds(caller.query("Event", {})).size(); }
};

}

TEST_F(HttpFraming, AnAmbiguousLengthIsRefusedWith400AndTheConnectionClosed)
{
    for (const auto& framing : ambiguousFramings()) {
        SCOPED_TRACE(framing.name);
        RawHttpConnection connection(store.port());
        connection.send(requestWith(framing.lengthHeaders, smuggled()));
        auto answer = connection.readUntilClosed();
        EXPECT_TRUE(connection.isClosed());
        EXPECT_EQ(testsupport::statusLines(answer), std::vector<std::string>{"HTTP/1.1 400 Bad Request"}) << answer;
        EXPECT_NE(answer.find("\"bad_request\""), std::string::npos) << answer;
        EXPECT_EQ(storedEvents(), 0u);
    }
}

TEST_F(HttpFraming, AChunkedBodyIsStillRead)
{
    std::string body = R"({"fields": {"title": "chunked"}})";
    char size[16];
    std::snprintf(size, sizeof size, "%zx", body.size());
    RawHttpConnection connection(store.port());
    connection.send(requestWith("Transfer-Encoding: chunked\r\nConnection: close\r\n",
        std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n"));
    auto answer = connection.readUntilClosed();
    EXPECT_EQ(testsupport::statusLines(answer), std::vector<std::string>{"HTTP/1.1 201 Created"}) << answer;
    EXPECT_EQ(storedEvents(), 1u);
}

// A 9 MiB download is more than a socket takes at once, so most of it is written after
// the first write; two of them on one connection, the second asked for before the first
// is read, must both arrive whole and in order.
TEST_F(HttpFraming, AnAnswerLargerThanTheSocketTakesAtOnceArrivesWholeAndTheConnectionGoesOn)
{
    std::string bytes(9 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 4093) % 251);
    auto uploaded = caller.http().post("/files/big.bin", bytes, "application/octet-stream");
    ASSERT_EQ(uploaded.status, 201) << uploaded.body;
    auto id = uploaded.json()["id"].get<std::string>();
    std::string get = "GET /files/" + id + " HTTP/1.1\r\nHost: x\r\n" + keys();
    RawHttpConnection connection(store.port());
    connection.send(get + "\r\n" + get + "Connection: close\r\n\r\n");
    auto answer = connection.readUntilClosed(std::chrono::seconds(60));
    ASSERT_TRUE(connection.isClosed());
    EXPECT_EQ(testsupport::statusLines(answer), (std::vector<std::string>{"HTTP/1.1 200 OK", "HTTP/1.1 200 OK"}));
    auto first = answer.find("\r\n\r\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(answer.compare(first + 4, bytes.size(), bytes), 0);
    auto second = answer.find("\r\n\r\n", first + 4 + bytes.size());
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(answer.size(), second + 4 + bytes.size());
    EXPECT_EQ(answer.compare(second + 4, bytes.size(), bytes), 0);
}
