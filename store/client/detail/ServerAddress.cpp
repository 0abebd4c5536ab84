/*
 * Turns the configured address into a base that paths can be appended to, or into an error that
 * says why it was refused. parse() checks form and scheme first, then holds plain http to loopback
 * hosts, and last adds the closing slash that lets resolve() join by simple appending. The
 * loopback test goes by the host's text alone and resolves no names.
 */
#include "store/client/detail/ServerAddress.h"

#include "net/WebAddress.h"

#include <arpa/inet.h>

namespace store::detail {

namespace {

base::Error badAddress(std::string_view url)
{
    return {base::ErrorCode::invalidArgument, "store_bad_address", "The store address \"" + std::string(url) + "\" is not a valid web address."};
}

}

bool isLoopbackHost(std::string_view host)
{
    if (host == "localhost" || host == "::1" || host == "[::1]")
        return true;
    in_addr address{};
    // inet_pton() needs a terminated string, which a string_view does not promise.
    std::string text(host);
    if (inet_pton(AF_INET, text.c_str(), &address) != 1)
        return false;
    return (ntohl(address.s_addr) >> 24) == 127;
}

base::Result<ServerAddress> ServerAddress::parse(std::string_view url)
{
    auto parts = net::webAddressParts(url);
    if (!parts || (parts->scheme != "https" && parts->scheme != "http"))
        return badAddress(url);
    std::string text(url);
    if (parts->scheme == "http" && !isLoopbackHost(parts->host))
        return base::Error{base::ErrorCode::invalidArgument, "store_insecure_address",
                          "The store address \"" + text +
                              "\" is not secure: plain http is only allowed to this device itself; use https."};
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
    // A bare "." or ".." would be folded away as a dot segment of the path.
    if (segment == "." || segment == "..")
        return segment == "." ? "%2E" : "%2E%2E";
    return net::percentEncoded(segment);
}

}
