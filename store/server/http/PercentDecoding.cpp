/*
 * Decodes in a single pass from left to right and gives up at the first malformed escape,
 * returning nothing of what came before it.
 */
#include "store/server/http/PercentDecoding.h"

namespace store::server {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}

std::optional<std::string> percentDecode(std::string_view text, PlusSign plus)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+' && plus == PlusSign::space) {
            decoded += ' ';
            continue;
        }
        if (c != '%') {
            decoded += c;
            continue;
        }
        // Both digits must lie inside the text: "%41" passes with 2 < 3, "%4" fails.
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = hexDigit(text[i + 1]);
        int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For "%C3" this is 12 * 16 + 3 = 195. Output is never decoded again, so "%2541" yields
        // "%41".
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

}
