#pragma once

// clientAddress: the address a request came from, as the per-address limits count it.
//
// Behind a load balancer every request's peer is the balancer. The balancer names the
// client in an X-Real-IP header; that header is believed only when the peer is one of
// `trustedProxies` (anyone else could send any address in it) and only when it holds a
// valid IPv4 or IPv6 address. Otherwise the peer's own address is the client's.
//
//   auto address = clientAddress("10.0.0.5", request.headers, {"10.0.0.5"});

#include "store/server/http/HttpTypes.h"

#include <string>
#include <vector>

namespace store::server {

std::string clientAddress(const std::string& peer, const HeaderMap& headers,
    const std::vector<std::string>& trustedProxies);

// Whether `text` is an IPv4 or IPv6 address, written as an address (no port, no name).
bool isIpAddress(const std::string& text);

}
