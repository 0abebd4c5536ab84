#pragma once

// SecretToken: the bearer secrets the service hands out (session tokens, reset links).
//
// A token is 32 random bytes from libsodium, sent to its holder as URL-safe base64
// without padding (43 characters). The service keeps only the token's digest: a leak of
// the database hands out no usable session and no usable reset link.
//
//   store::server::SecretToken token = store::server::SecretToken::generate();
//   database.insert(token.digest);          // kept
//   reply(token.text);                       // sent, never stored
//   ...
//   auto digest = store::server::SecretToken::digestOf(presentedText);   // look up by digest

#include <string>
#include <string_view>

namespace store::server {

struct SecretToken {
    std::string text;   // what the holder presents
    std::string digest; // lowercase hex of the SHA-256 of `text`; what storage keeps

    static SecretToken generate();

    // The digest of a presented token. Any text gives a digest; an unknown one simply
    // matches nothing in storage.
    static std::string digestOf(std::string_view text);

    // Whether `text` has the shape generate() produces (43 URL-safe base64 characters).
    // Lets a route refuse junk before it reaches storage.
    static bool hasTokenShape(std::string_view text);
};

}
