/*
 * Falls back to the peer at each of two checks: the peer must equal a listed proxy as text, and
 * the header it sent must parse as an address.
 */
#include "store/server/http/ClientAddress.h"

#include <algorithm>

#include <arpa/inet.h>

namespace store::server {

bool isIpAddress(const std::string& text)
{
    // Room for an IPv6 address, the longer kind.
    unsigned char bytes[16];
    return ::inet_pton(AF_INET, text.c_str(), bytes) == 1 || ::inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

std::string clientAddress(const std::string& peer, const HeaderMap& headers,
    const std::vector<std::string>& trustedProxies)
{
    if (std::find(trustedProxies.begin(), trustedProxies.end(), peer) == trustedProxies.end())
        return peer;
    auto named = headers.find("X-Real-IP");
    if (named == headers.end() || !isIpAddress(named->second))
        return peer;
    return named->second;
}

}
