/*
 * Finds code point boundaries by looking for bytes that are not continuation bytes, without
 * checking that a sequence is complete or valid. Offsets are in bytes throughout, and the stepping
 * functions first pull an offset inside a character back to its start.
 */
#include "kit/detail/Utf8.h"

#include <algorithm>

namespace kit::detail {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}

std::size_t codePointCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The first byte counts even if it is a continuation byte, which keeps the count equal to
        // the number of parts splitCodePoints returns.
        if (i == 0 || !isContinuation(static_cast<unsigned char>(text[i])))
            ++count;
    }
    return count;
}

std::vector<std::string> splitCodePoints(std::string_view text)
{
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (parts.empty() || !isContinuation(static_cast<unsigned char>(text[i])))
            parts.emplace_back();
        parts.back().push_back(text[i]);
    }
    return parts;
}

std::size_t lastCodePointOffset(std::string_view text)
{
    std::size_t offset = text.size();
    while (offset > 0) {
        --offset;
        if (!isContinuation(static_cast<unsigned char>(text[offset])))
            break;
    }
    return offset;
}

std::size_t codePointBoundary(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    // The end of the text is a boundary too, and testing for it first avoids reading past the last
    // byte.
    while (offset > 0 && offset < text.size() && isContinuation(static_cast<unsigned char>(text[offset])))
        --offset;
    return offset;
}

std::size_t previousCodePointOffset(std::string_view text, std::size_t offset)
{
    // In "aé" (61 C3 A9) offset 3 gives 1; offset 2 is first moved back to 1 and gives 0.
    return lastCodePointOffset(text.substr(0, codePointBoundary(text, offset)));
}

std::size_t nextCodePointOffset(std::string_view text, std::size_t offset)
{
    offset = codePointBoundary(text, offset);
    if (offset >= text.size())
        return text.size();
    ++offset;
    while (offset < text.size() && isContinuation(static_cast<unsigned char>(text[offset])))
        ++offset;
    return offset;
}

void typeEachCodePoint(std::string_view text, const std::function<bool()>& stillEditing,
                       const std::function<void(const std::string&)>& keystroke)
{
    // The text is copied into parts before the first keystroke, so a keystroke may change the
    // memory behind it.
    for (const std::string& character : splitCodePoints(text)) {
        if (!stillEditing())
            break;
        keystroke(character);
    }
}

}
