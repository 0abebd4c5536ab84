/*
 * Makes one pass over the pattern and writes into a separate string, so an inserted value is never
 * scanned for placeholders.
 */
#include "base/TextPattern.h"

namespace base {

std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // For "%3" this is 2. A '0' would wrap to a huge number, but the digit test below rejects
        // it.
        std::size_t index = std::size_t(next - '1');
        if (pattern[i] == '%' && next >= '1' && next <= '9' && index < values.size()) {
            text += *(values.begin() + index);
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

}
