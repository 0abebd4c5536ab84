/*
 * Takes addresses apart with libcurl's URL parser and percent-encodes text byte by byte.
 */
#include "net/WebAddress.h"

#include "net/CurlHandles.h"

namespace net {

namespace {

// Null when the address lacks the part; otherwise libcurl allocated the text and CurlText frees
// it.
CurlText part(CURLU* url, CURLUPart which)
{
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK)
        return nullptr;
    return CurlText(text);
}

}

std::optional<WebAddressParts> webAddressParts(std::string_view url)
{
    CurlUrl handle(curl_url());
    // libcurl needs a terminated string, which a string_view need not be.
    std::string text(url);
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    CurlText scheme = part(handle.get(), CURLUPART_SCHEME);
    CurlText host = part(handle.get(), CURLUPART_HOST);
    if (!scheme || !host)
        return std::nullopt;
    return WebAddressParts{scheme.get(), host.get()};
}

std::string percentEncoded(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    // Read as unsigned, since a negative char would index outside `hex`.
    for (unsigned char byte : text) {
        bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved) {
            encoded.push_back(static_cast<char>(byte));
        } else {
            encoded.push_back('%');
            // High four bits first: a space, 0x20, gives "%20", and "é", the bytes C3 A9, gives
            // "%C3%A9".
            encoded.push_back(hex[byte >> 4]);
            encoded.push_back(hex[byte & 15]);
        }
    }
    return encoded;
}

}
