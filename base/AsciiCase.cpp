/*
 * Lowercases a copy byte by byte, leaving bytes of multibyte UTF-8 characters alone.
 */
#include "base/AsciiCase.h"

namespace base {

std::string asciiLowercase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return result;
}

}
