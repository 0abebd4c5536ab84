#include "layering/IncludeRules.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace layering {

namespace {

constexpr std::string_view sectionTitle = "## How the pieces fit";

base::Error tableError(std::string message)
{
    return base::Error{base::ErrorCode::invalidArgument, "bad_include_table", std::move(message)};
}

std::string trimmed(std::string_view text)
{
    auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The cells of one table row "| a | b |", trimmed.
std::vector<std::string> cellsOf(std::string_view row)
{
    std::vector<std::string> cells;
    std::string_view rest = row.substr(row.find('|') + 1);
    while (!rest.empty()) {
        auto bar = rest.find('|');
        if (bar == std::string_view::npos)
            break;
        cells.push_back(trimmed(rest.substr(0, bar)));
        rest.remove_prefix(bar + 1);
    }
    return cells;
}

bool isSeparator(const std::vector<std::string>& cells)
{
    return std::all_of(cells.begin(), cells.end(), [](const std::string& cell) {
        return !cell.empty() && cell.find_first_not_of("-: ") == std::string::npos;
    });
}

// The texts in backquotes of `cell`: `accounts/`, `events/` gives both folders.
std::vector<std::string> quotedIn(const std::string& cell)
{
    std::vector<std::string> quoted;
    for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
        auto close = cell.find('`', open + 1);
        if (close == std::string::npos)
            break;
        quoted.push_back(cell.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return quoted;
}

std::vector<std::string> namesIn(const std::string& cell)
{
    std::vector<std::string> names;
    std::stringstream list(cell);
    for (std::string name; std::getline(list, name, ',');) {
        if (auto clean = trimmed(name); !clean.empty())
            names.push_back(clean);
    }
    return names;
}

struct Columns {
    std::size_t piece = 0;
    std::size_t folders = 0;
    std::size_t mayInclude = 0;
};

base::Result<Columns> columnsOf(const std::vector<std::string>& header)
{
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < header.size(); ++i)
        index[lowered(header[i])] = i;
    for (const char* needed : {"piece", "folders", "may include"}) {
        if (!index.count(needed))
            return tableError(std::string("The table has no column \"") + needed + "\"");
    }
    return Columns{index["piece"], index["folders"], index["may include"]};
}

base::Result<Piece> pieceFrom(const std::vector<std::string>& cells, const Columns& columns,
                              const std::filesystem::path& root)
{
    if (cells.size() <= std::max({columns.piece, columns.folders, columns.mayInclude}))
        return tableError("A row has too few cells: | " + (cells.empty() ? std::string() : cells.front()) + " |");
    Piece piece;
    piece.name = cells[columns.piece];
    piece.folders = quotedIn(cells[columns.folders]);
    if (piece.name.empty() || piece.folders.empty())
        return tableError("The row of \"" + piece.name + "\" needs a name and at least one folder in backquotes");
    for (const auto& folder : piece.folders) {
        if (folder.back() != '/')
            return tableError("The folder `" + folder + "` of " + piece.name + " must end in \"/\"");
        if (!std::filesystem::is_directory(root / folder))
            return tableError("The folder `" + folder + "` of " + piece.name + " is not in the tree");
    }
    const std::string& allowed = cells[columns.mayInclude];
    if (allowed == "anything")
        piece.mayIncludeAnything = true;
    else if (allowed != "nothing") {
        auto names = namesIn(allowed);
        piece.mayInclude.insert(names.begin(), names.end());
    }
    return piece;
}

base::Result<void> checkNames(const std::vector<Piece>& pieces)
{
    std::set<std::string> names;
    std::set<std::string> folders;
    for (const auto& piece : pieces) {
        if (!names.insert(piece.name).second)
            return tableError("The piece " + piece.name + " has two rows");
        for (const auto& folder : piece.folders) {
            if (!folders.insert(folder).second)
                return tableError("The folder `" + folder + "` is in two rows");
        }
    }
    for (const auto& piece : pieces) {
        for (const auto& name : piece.mayInclude) {
            if (!names.count(name))
                return tableError(piece.name + " may include \"" + name + "\", which no row names");
        }
    }
    return {};
}

// The README's section on the pieces, up to the next section.
base::Result<std::string> sectionOf(const std::filesystem::path& readme)
{
    std::ifstream in(readme);
    if (!in)
        return tableError("There is no " + readme.string());
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();
    auto start = text.find(std::string(sectionTitle) + "\n");
    if (start == std::string::npos)
        return tableError(readme.string() + " has no section \"" + std::string(sectionTitle) + "\"");
    auto end = text.find("\n## ", start + sectionTitle.size());
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}

base::Result<IncludeRules> IncludeRules::fromReadme(const std::filesystem::path& root)
{
    auto section = sectionOf(root / "README.md");
    if (!section)
        return section.error();
    return fromTable(*section, root);
}

base::Result<IncludeRules> IncludeRules::fromTable(std::string_view text, const std::filesystem::path& root)
{
    std::vector<std::vector<std::string>> rows;
    std::stringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        if (trimmed(line).starts_with('|'))
            rows.push_back(cellsOf(line));
        else if (!rows.empty())
            break;   // the first table ends here
    }
    if (rows.size() < 2 || !isSeparator(rows[1]))
        return tableError("There is no table of pieces");
    auto columns = columnsOf(rows[0]);
    if (!columns)
        return columns.error();
    IncludeRules rules;
    for (std::size_t i = 2; i < rows.size(); ++i) {
        auto piece = pieceFrom(rows[i], *columns, root);
        if (!piece)
            return piece.error();
        rules.m_pieces.push_back(std::move(*piece));
    }
    if (auto names = checkNames(rules.m_pieces); !names)
        return names.error();
    return rules;
}

const Piece* IncludeRules::pieceOf(std::string_view path) const
{
    const Piece* holder = nullptr;
    std::size_t longest = 0;
    for (const auto& piece : m_pieces) {
        for (const auto& folder : piece.folders) {
            if (path.starts_with(folder) && folder.size() > longest) {
                holder = &piece;
                longest = folder.size();
            }
        }
    }
    return holder;
}

}
