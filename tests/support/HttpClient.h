#pragma once

// HttpClient: a small blocking HTTP client for tests (libcurl easy interface), so that
// tests talk to a real zelvio-store over real HTTP.
//
//   testsupport::HttpClient http(store.baseUrl());
//   http.setHeader("X-Zelvio-Session", token);
//   auto answer = http.post("/classes/Event", R"({"fields": {"title": "Concert"}})");
//   EXPECT_EQ(answer.status, 201);
//   EXPECT_EQ(answer.json()["fields"]["title"], "Concert");
//
// A transport failure (refused connection, TLS error) gives status 0 and a description
// in transportError. For HTTPS, name the certificate authority with setCaFile();
// certificates are always verified.

#include "net/CurlHandles.h"

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace testsupport {

struct HttpResponse {
    long status = 0;
    std::string body;
    std::string contentType;
    std::string transportError;
    // The answer's headers, by lower-case name ("retry-after").
    std::map<std::string, std::string> headers;

    // The body parsed as JSON; a discarded value when it is not JSON.
    nlohmann::json json() const;
};

class HttpClient {
public:
    explicit HttpClient(std::string baseUrl);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Sent with every request; an empty value removes the header.
    void setHeader(const std::string& name, const std::string& value);
    void setCaFile(std::string path) { m_caFile = std::move(path); }
    // Connects from this local address (another loopback address such as 127.0.0.2, to
    // look like another client); empty: the system's choice.
    void setSourceAddress(std::string address) { m_sourceAddress = std::move(address); }

    HttpResponse get(std::string_view path);
    HttpResponse post(std::string_view path, std::string_view body, std::string_view contentType = "application/json");
    HttpResponse put(std::string_view path, std::string_view body, std::string_view contentType = "application/json");
    HttpResponse remove(std::string_view path);
    HttpResponse send(std::string_view method, std::string_view path, std::string_view body,
        std::string_view contentType);

    const std::string& baseUrl() const { return m_baseUrl; }

private:
    std::string m_baseUrl;
    std::string m_caFile;
    std::string m_sourceAddress;
    std::map<std::string, std::string> m_headers;
    net::CurlEasy m_curl;
};

// Percent-encodes `text` for use as one path segment.
std::string encodePathSegment(std::string_view text);

}
