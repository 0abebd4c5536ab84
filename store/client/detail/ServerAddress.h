#pragma once

// ServerAddress: the store's base address, checked once when the client is configured.
//
// https:// is accepted for any host; http:// only for a loopback host (127.0.0.0/8, ::1,
// "localhost"), because a plain connection elsewhere would carry passwords and session
// tokens in the clear. A refused address yields an Error ("store_insecure_address" or
// "store_bad_address") that every operation then delivers through its completion.

#include "base/Result.h"

#include <string>
#include <string_view>

namespace store::detail {

class ServerAddress {
public:
    static base::Result<ServerAddress> parse(std::string_view url);

    // The base address joined with `path` (which must not start with a slash).
    std::string resolve(std::string_view path) const;
    const std::string& base() const { return m_base; }

private:
    explicit ServerAddress(std::string base) : m_base(std::move(base)) {}
    std::string m_base;   // always ends in "/"
};

bool isLoopbackHost(std::string_view host);

// Percent-encodes everything but unreserved characters, for one path segment.
std::string escapePathSegment(std::string_view segment);

}
