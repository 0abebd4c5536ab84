#pragma once

// checkIncludes: every `#include "..."` of the C and C++ files under `root` that runs
// between two pieces the rules do not let meet, and every `#include <...>` of a library
// that the file's piece may not include, each as "file:line: what is wrong". A file that
// belongs to no piece is wrong too (a new folder needs a row), and so is an include in
// quotes that names no file of the tree (a library's header is included with <...>).
//
//   auto rules = layering::IncludeRules::fromReadme(root);
//   for (const auto& violation : layering::checkIncludes(root, *rules))
//       std::cout << violation.text() << "\n";
//
// An include is looked for beside the including file first, then from the root, as the
// compiler does with the root as include folder. Build trees (a folder with a
// CMakeCache.txt) and hidden folders are passed over, and so are the files of a piece that
// may include anything: they include what they like however it resolves.

#include "layering/IncludeRules.h"

#include <filesystem>
#include <string>
#include <vector>

namespace layering {

struct Violation {
    std::string file;   // from the root
    int line = 0;       // 0: about the whole file
    std::string what;

    std::string text() const;
    friend bool operator==(const Violation&, const Violation&) = default;
};

std::vector<Violation> checkIncludes(const std::filesystem::path& root, const IncludeRules& rules);

}
