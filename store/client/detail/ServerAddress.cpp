/*
 * Checks the store's base address and builds request addresses from it. parse lets curl take the
 * text apart, applies the scheme and host rules, and stores the text with a closing slash; resolve
 * then only has to append. resolve does no escaping, so variable parts of a path must go through
 * escapePathSegment first.
 */
#include "store/client/detail/ServerAddress.h"

#include "store/common/CurlHandles.h"

#include <arpa/inet.h>

#include <memory>

namespace store::detail {

namespace {

CurlText part(CURLU* url, CURLUPart which)
{
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK)
        return nullptr;
    // curl allocates this text for the caller, and CurlText takes over its ownership.
    return CurlText(text);
}

base::Error badAddress(std::string_view url)
{
    return {base::ErrorCode::invalidArgument, "store.bad_address", "The store address \"" + std::string(url) + "\" is not a valid web address."};
}

}

bool isLoopbackHost(std::string_view host)
{
    // The bracketed form is needed because curl returns an IPv6 host with its brackets.
    if (host == "localhost" || host == "::1" || host == "[::1]")
        return true;
    in_addr address{};
    std::string text(host);
    if (inet_pton(AF_INET, text.c_str(), &address) != 1)
        return false;
    // The address is in network byte order, so ntohl must come before the shift: 0x7F000001 >> 24
    // is 127, and so the whole 127 block passes. Names other than "localhost" are not looked up
    // and do not count as loopback.
    return (ntohl(address.s_addr) >> 24) == 127;
}

base::Result<ServerAddress> ServerAddress::parse(std::string_view url)
{
    CurlUrl handle(curl_url());
    std::string text(url);
    // With no flags set, curl refuses an address without a scheme instead of guessing one.
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return badAddress(url);
    CurlText scheme = part(handle.get(), CURLUPART_SCHEME);
    CurlText host = part(handle.get(), CURLUPART_HOST);
    if (!scheme || !host)
        return badAddress(url);
    std::string schemeText = scheme.get();
    if (schemeText != "https" && schemeText != "http")
        return badAddress(url);
    if (schemeText == "http" && !isLoopbackHost(host.get()))
        return base::Error{base::ErrorCode::invalidArgument, "store.insecure_address",
                          "The store address \"" + text +
                              "\" is not secure: plain http is only allowed to this device itself; use https."};
    // Without the slash, a base ending in "/api" joined with "files" would give "/apifiles".
    // back() needs a non-empty text, and curl has already refused an empty one.
    if (text.back() != '/')
        text += '/';
    return ServerAddress(std::move(text));
}

std::string ServerAddress::resolve(std::string_view path) const
{
    return m_base + std::string(path);
}

std::string escapePathSegment(std::string_view segment)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // A bare "." or ".." would be folded away as a dot segment of the path.
    if (segment == "." || segment == "..")
        return segment == "." ? "%2E" : "%2E%2E";
    std::string escaped;
    // The bytes must be unsigned, or those from 0x80 up would give a negative index into hex. A
    // slash (0x2F) becomes "%2F", and "é" in UTF-8 becomes "%C3%A9".
    for (unsigned char c : segment) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == '~';
        if (unreserved) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 15];
        }
    }
    return escaped;
}

}
