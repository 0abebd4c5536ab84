/*
 * Sends HTTP requests through one libcurl handle. The verbs all lead to send, which resets the
 * handle and sets its options anew from the members, so no option of one request reaches the next,
 * while open connections stay for reuse. A failed transfer is not thrown: it comes back with
 * status 0 and a transportError.
 */
#include "support/HttpClient.h"

#include <algorithm>
#include <cctype>

namespace testsupport {

namespace {

// libcurl calls this for each piece of the body as it arrives. Returning another number than it
// handed over would abort the transfer.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

}

nlohmann::json HttpResponse::json() const
{
    // With exceptions off, a body that is not JSON gives a discarded value, which is_discarded()
    // tells.
    return nlohmann::json::parse(body, nullptr, false);
}

HttpClient::HttpClient(std::string baseUrl)
    : m_baseUrl(std::move(baseUrl))
    , m_curl(curl_easy_init())
{
    // Paths bring their own leading slash, so the base must not end in one.
    while (!m_baseUrl.empty() && m_baseUrl.back() == '/')
        m_baseUrl.pop_back();
}

HttpClient::~HttpClient() = default;

void HttpClient::setHeader(const std::string& name, const std::string& value)
{
    // An empty value takes the header out; any other is sent with each later request until it is
    // changed.
    if (value.empty())
        m_headers.erase(name);
    else
        m_headers[name] = value;
}

HttpResponse HttpClient::get(std::string_view path)
{
    return send("GET", path, {}, {});
}

HttpResponse HttpClient::post(std::string_view path, std::string_view body, std::string_view contentType)
{
    return send("POST", path, body, contentType);
}

HttpResponse HttpClient::put(std::string_view path, std::string_view body, std::string_view contentType)
{
    return send("PUT", path, body, contentType);
}

HttpResponse HttpClient::remove(std::string_view path)
{
    return send("DELETE", path, {}, {});
}

HttpResponse HttpClient::send(std::string_view method, std::string_view path, std::string_view body,
    std::string_view contentType)
{
    CURL* curl = m_curl.get();
    curl_easy_reset(curl);
    HttpResponse response;
    std::string url = m_baseUrl + std::string(path);
    std::string methodText(method);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, methodText.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Leaves /../ and /./ in the path, which libcurl would otherwise resolve before sending.
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    // "host!" binds to the address itself, never to an interface of that name.
    std::string source = "host!" + m_sourceAddress;
    curl_easy_setopt(curl, CURLOPT_INTERFACE, m_sourceAddress.empty() ? nullptr : source.c_str());
    if (!m_caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_caFile.c_str());
    if (method != "GET" && method != "DELETE") {
        // libcurl does not copy the body, so it must live until the transfer ends. A null pointer
        // would make libcurl ask its read callback for the data, hence the empty string.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data() ? body.data() : "");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    // libcurl keeps just a pointer to this list. It stays in the handle after send returns, so the
    // next send must reset before anything else.
    net::CurlList headers;
    for (const auto& [name, value] : m_headers)
        (void)net::appendLine(headers, (name + ": " + value).c_str());
    if (!contentType.empty())
        (void)net::appendLine(headers, ("Content-Type: " + std::string(contentType)).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        // Some failures leave the buffer empty; the general text for the code stands in then.
        response.transportError = errorText[0] ? errorText : curl_easy_strerror(code);
        response.status = 0;
        return response;
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    char* type = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
    if (type)
        response.contentType = type;
    // Names are stored in lower case, and of a repeated header the last value stays.
    for (curl_header* header = nullptr; (header = curl_easy_nextheader(curl, CURLH_HEADER, -1, header));) {
        std::string name = header->name;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        response.headers[name] = header->value;
    }
    return response;
}

std::string encodePathSegment(std::string_view text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string encoded;
    // The bytes must be unsigned: C3, the first byte of é in UTF-8, gives the indexes 12 and 3 and
    // so %C3, while a negative char would index outside hex. A slash becomes %2F, which keeps the
    // text one segment.
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '.' || c == '~';
        if (plain) {
            encoded += static_cast<char>(c);
            continue;
        }
        encoded += '%';
        encoded += hex[c >> 4];
        encoded += hex[c & 15];
    }
    return encoded;
}

}
