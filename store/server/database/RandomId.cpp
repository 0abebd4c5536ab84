/*
 * Makes identifiers from random bytes and checks the shape of a text that claims to be one,
 * without looking it up.
 */
#include "store/server/database/RandomId.h"

#include <vector>

#include <sodium.h>

namespace store::server {

std::string randomId(std::size_t bytes)
{
    std::vector<unsigned char> random(bytes);
    randombytes_buf(random.data(), random.size());
    std::string text(sodium_base64_ENCODED_LEN(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(text.data(), text.size(), random.data(), random.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    // The encoded length counts the closing NUL: 16 bytes need 23 characters, cut here to 22.
    text.resize(text.find('\0'));
    return text;
}

bool looksLikeRandomId(std::string_view text, std::size_t bytes)
{
    // Four characters for three bytes, rounded up: 16 bytes give 66 / 3 = 22.
    if (text.size() != (bytes * 4 + 2) / 3)
        return false;
    for (char c : text) {
        bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!allowed)
            return false;
    }
    return true;
}

}
