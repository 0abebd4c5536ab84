#pragma once

// The gazetteer's data files (kit/data/*.tsv), built into the program by the kit's build
// (cmake/EmbedFiles.cmake), so that it runs from anywhere without them.

#include <string_view>

namespace kit::detail {

// The text of kit/data/`name`; empty for a file that is not built in.
std::string_view gazetteerFile(std::string_view name);

}
