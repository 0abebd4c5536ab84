#pragma once

// asciiLowercase: `text` with A to Z made a to z and every other byte kept, for names that
// are ASCII by their standard (language tags, locale names, theme names), where the C
// locale's tolower would be both slower and the process locale's.
//
//   base::asciiLowercase("ca-ES")   // "ca-es"

#include <string>
#include <string_view>

namespace base {

std::string asciiLowercase(std::string_view text);

}
