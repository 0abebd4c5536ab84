#pragma once

// Unguessable identifiers from libsodium's random source, written in URL-safe base64
// without padding (letters, digits, "-" and "_"), so they travel in paths unescaped.
//
//   randomId(16)  // an objectId: 22 characters, 128 bits
//   randomId(32)  // a file id or a token: 43 characters, 256 bits

#include <cstddef>
#include <string>
#include <string_view>

namespace store::server {

std::string randomId(std::size_t bytes);

// Whether `text` could be an id randomId(bytes) made (length and alphabet).
bool looksLikeRandomId(std::string_view text, std::size_t bytes);

}
