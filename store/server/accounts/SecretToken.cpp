/*
 * Makes random bearer tokens with libsodium and turns any presented token into the digest it is
 * looked up by. The digest is taken over the base64 text, not the raw bytes, so a presented token
 * can be hashed without decoding it first.
 */
#include "store/server/accounts/SecretToken.h"

#include <sodium.h>

#include <array>
#include <cstdlib>

namespace store::server {

namespace {

constexpr std::size_t tokenBytes = 32;

void ensureSodium()
{
    // sodium_init is idempotent and thread-safe; a failure means no usable random source.
    if (sodium_init() < 0)
        std::abort();
}

std::string toBase64Url(const unsigned char* bytes, std::size_t length)
{
    constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // The encoded length includes a NUL: 32 bytes give 44, which becomes 43 characters after the
    // resize.
    std::string text(sodium_base64_encoded_len(length, variant), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, length, variant);
    text.resize(text.size() - 1); // the encoder counts its terminating NUL
    return text;
}

}

SecretToken SecretToken::generate()
{
    ensureSodium();
    std::array<unsigned char, tokenBytes> bytes;
    randombytes_buf(bytes.data(), bytes.size());
    SecretToken token;
    token.text = toBase64Url(bytes.data(), bytes.size());
    token.digest = digestOf(token.text);
    // A plain fill of a dying array may be optimised away; sodium_memzero is not.
    sodium_memzero(bytes.data(), bytes.size());
    return token;
}

std::string SecretToken::digestOf(std::string_view text)
{
    ensureSodium();
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest;
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
    // Room for 64 hex digits and the NUL that sodium_bin2hex writes, which is then dropped.
    std::string hex(digest.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    hex.pop_back();
    return hex;
}

bool SecretToken::hasTokenShape(std::string_view text)
{
    // 32 bytes are 256 bits, and at 6 bits a character that takes 43; a change of tokenBytes must
    // change this number too.
    if (text.size() != 43)
        return false;
    for (char c : text) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

}
