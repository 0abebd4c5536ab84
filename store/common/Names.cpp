#include "store/common/Names.h"

#include <cstdint>

namespace store {

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the UTF-8 sequence starting with `lead`, or 0 when it cannot start one.
int sequenceLength(std::uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The allowed range of the second byte narrows for a few lead bytes; this is what rules
// out overlong forms, UTF-16 surrogates and code points past U+10FFFF.
bool secondByteFits(std::uint8_t lead, std::uint8_t second)
{
    switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return second >= 0x80 && second <= 0xBF;
    }
}

}

bool isValidName(std::string_view name)
{
    if (name.empty() || name.size() > 64 || !isAsciiLetter(name.front()))
        return false;
    for (char c : name) {
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_')
            return false;
    }
    return true;
}

bool isValidFieldKey(std::string_view key)
{
    return key != "objectId" && isValidName(key);
}

bool isValidQueryKey(std::string_view key)
{
    return key == "objectId" || isValidName(key);
}

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<std::uint8_t>(text[i]);
        int length = sequenceLength(lead);
        if (length == 0 || i + length > text.size())
            return false;
        for (int k = 1; k < length; ++k) {
            auto byte = static_cast<std::uint8_t>(text[i + k]);
            bool fits = k == 1 ? secondByteFits(lead, byte) : (byte >= 0x80 && byte <= 0xBF);
            if (!fits)
                return false;
        }
        i += length;
    }
    return true;
}

}
