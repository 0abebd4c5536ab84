/*
 * Walks a source tree and lists the includes that the rules forbid. Each file found is first
 * matched with its piece: a file without one is reported as a whole, a file whose piece may
 * include anything is not opened, and the others are read line by line. An include in angle
 * brackets is held against the libraries; one in quotes is turned into a path from the root, whose
 * piece is compared with the file's. All findings go into one list, by file and then by line.
 */
#include "layering/IncludeCheck.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <regex>
#include <set>

namespace layering {

namespace fs = std::filesystem;

namespace {

bool isSource(const fs::path& path)
{
    static const std::set<std::string> endings = {".h", ".hpp", ".c", ".cc", ".cpp", ".ipp", ".inl"};
    return endings.count(path.extension().string()) > 0;
}

bool isPassedOver(const fs::directory_entry& folder)
{
    // The root itself is no entry of the walk, so neither test applies to it: a check started at a
    // folder with a leading dot still runs.
    return folder.path().filename().string().starts_with('.') || fs::exists(folder.path() / "CMakeCache.txt");
}

// The C and C++ files under `root`, from the root, in a stable order.
std::vector<std::string> sourcesUnder(const fs::path& root)
{
    std::vector<std::string> sources;
    for (auto walk = fs::recursive_directory_iterator(root); walk != fs::recursive_directory_iterator(); ++walk) {
        // This must happen before the loop's ++walk, since that step is what enters the folder.
        if (walk->is_directory() && isPassedOver(*walk))
            walk.disable_recursion_pending();
        else if (walk->is_regular_file() && isSource(walk->path()))
            sources.push_back(fs::relative(walk->path(), root).generic_string());
    }
    // The order of a directory walk is unspecified, and the order of the violations follows this
    // list.
    std::sort(sources.begin(), sources.end());
    return sources;
}

// Where `#include "written"` in `file` leads, from the root; none when nowhere in the tree.
std::optional<std::string> resolved(const fs::path& root, const std::string& file, const std::string& written)
{
    // The empty second base stands for the root. From store/server/Route.cpp, "../../kit/View.h"
    // becomes kit/View.h with the first base; a candidate that still begins with ".." after
    // normalizing leaves the tree and is turned down.
    for (const fs::path& base : {fs::path(file).parent_path(), fs::path()}) {
        fs::path candidate = (base / written).lexically_normal();
        if (!candidate.empty() && *candidate.begin() != ".." && fs::is_regular_file(root / candidate))
            return candidate.generic_string();
    }
    return std::nullopt;
}

void checkLibrary(const std::string& file, int number, const std::string& header, const Piece& piece,
                  const IncludeRules& rules, std::vector<Violation>& violations)
{
    const Library* library = rules.libraryOf(header);
    // A header that starts like no library's row is free to include, as <vector> is.
    if (!library || library->onlyIn.count(piece.name))
        return;
    std::string pieces;
    for (const auto& name : library->onlyIn)
        pieces += (pieces.empty() ? "" : ", ") + name;
    violations.push_back({file, number, "includes " + header + ", but only " + pieces + " may include " + library->name});
}

void checkFile(const fs::path& root, const std::string& file, const Piece& piece, const IncludeRules& rules,
               std::vector<Violation>& violations)
{
    static const std::regex include(R"(^\s*#\s*include\s*(<[^>]+>|"[^"]+"))");
    std::ifstream in(root / file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before the match, so lines without an include count too and the first line is 1.
        ++number;
        std::smatch match;
        if (!std::regex_search(line, match, include))
            continue;
        std::string quoted = match[1];
        if (quoted.front() == '<') {
            checkLibrary(file, number, quoted, piece, rules, violations);
            continue;
        }
        std::string written = quoted.substr(1, quoted.size() - 2);
        auto target = resolved(root, file, written);
        if (!target) {
            violations.push_back({file, number, "includes \"" + written + "\", which is no file of the tree"});
            continue;
        }
        const Piece* included = rules.pieceOf(*target);
        if (!included)
            continue;   // reported as a file of no piece
        if (!piece.allows(*included))
            violations.push_back({file, number, "includes " + *target + ", but " + piece.name + " may not include " +
                                                    included->name});
    }
}

}

std::string Violation::text() const
{
    return file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what;
}

std::vector<Violation> checkIncludes(const fs::path& root, const IncludeRules& rules)
{
    std::vector<Violation> violations;
    for (const auto& file : sourcesUnder(root)) {
        const Piece* piece = rules.pieceOf(file);
        if (!piece)
            violations.push_back({file, 0, "belongs to no piece of the README's table"});
        else if (!piece->mayIncludeAnything)
            checkFile(root, file, *piece, rules, violations);
    }
    return violations;
}

}
