#pragma once

// Web addresses as libcurl reads them, for the pieces that build or check one without
// speaking libcurl themselves.
//
//   auto parts = net::webAddressParts("https://store.example:8631/");   // {"https", "store.example"}
//   std::string query = "q=" + net::percentEncoded("Sant Cugat");         // "q=Sant%20Cugat"

#include <optional>
#include <string>
#include <string_view>

namespace net {

struct WebAddressParts {
    std::string scheme;   // lower case: "https"
    std::string host;     // as written, without a port: "127.0.0.1", "[::1]"
};

// The scheme and host of `url`; none when it is no absolute address with a host.
std::optional<WebAddressParts> webAddressParts(std::string_view url);

// `text` with every byte but the unreserved ones (letters, digits, "-", ".", "_", "~")
// percent-encoded, for a query value or one segment of a path.
std::string percentEncoded(std::string_view text);

}
