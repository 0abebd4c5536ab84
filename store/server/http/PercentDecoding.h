#pragma once

// percentDecode: undoes the "%XX" escapes of a URL path segment or a form field.
//
//   percentDecode("caf%C3%A9", PlusSign::literal)      // "café"
//   percentDecode("two+words", PlusSign::space)        // "two words" (form bodies)
//   percentDecode("100%", PlusSign::literal)           // nullopt: malformed escape
//
// "%" must be followed by two hex digits (either case), else the text is malformed and
// the result is absent. The decoded bytes are not checked further (UTF-8 is the
// caller's concern).

#include <optional>
#include <string>
#include <string_view>

namespace store::server {

// What "+" stands for: itself in a URL path, a space in a form body.
enum class PlusSign { literal, space };

std::optional<std::string> percentDecode(std::string_view text, PlusSign plus);

}
