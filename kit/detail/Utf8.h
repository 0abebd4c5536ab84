#pragma once

// UTF-8 helpers for the text views: counting and splitting by code point, so that a
// keystroke is one character whatever its byte length.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::detail {

// The number of code points in `text`; a stray continuation byte counts as one.
std::size_t codePointCount(std::string_view text);

// `text` cut into its code points, each as its own string.
std::vector<std::string> splitCodePoints(std::string_view text);

// Types `text` as a keyboard does: hands each code point to `keystroke` in turn, while
// `stillEditing()` holds. A listener of one keystroke may end the editing (take the
// keyboard away mid-word); the rest of the text is then not typed.
void typeEachCodePoint(std::string_view text, const std::function<bool()>& stillEditing,
                       const std::function<void(const std::string&)>& keystroke);

// The byte offset where the last code point of `text` starts (0 when empty).
std::size_t lastCodePointOffset(std::string_view text);

// `offset` (clamped to the text) moved back to the start of the code point it falls in.
std::size_t codePointBoundary(std::string_view text, std::size_t offset);
// The start of the code point before / after the one at `offset` (a boundary); the text's
// start or end when there is none.
std::size_t previousCodePointOffset(std::string_view text, std::size_t offset);
std::size_t nextCodePointOffset(std::string_view text, std::size_t offset);

}
