/*
 * Reads the README's section on the pieces into rules and answers which piece or library a path or
 * header belongs to. The section is cut out of the README, split into tables of trimmed cells, and
 * the tables are recognised by a cell of their header row, so their order and extra columns do not
 * matter. Each row then becomes a Piece or a Library, and the names are compared across rows once
 * all are read. The first problem ends the reading with an Error, so a caller gets complete rules
 * or none.
 */
#include "layering/IncludeRules.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace layering {

namespace {

// Looked for letter by letter with a newline right after it, so a reworded heading or a trailing
// space counts as a missing section.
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
    // std::tolower is undefined for negative values other than EOF, which a plain char may hold
    // for bytes outside ASCII; hence the unsigned char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The cells of one table row "| a | b |", trimmed.
std::vector<std::string> cellsOf(std::string_view row)
{
    std::vector<std::string> cells;
    // Starts after the first bar, and each further bar closes a cell: "| a | b |" leaves " a | b
    // |", then " b |", then nothing, which gives "a" and "b". Text after the last bar is dropped,
    // so a row needs its closing bar to keep its last cell.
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
        // A cell without characters would pass the second test as well, so the first one keeps a
        // row of blank cells from counting as a separator.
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
        // Steps past the closing backquote; otherwise it would be taken for the next opening one,
        // and the ", " between two folders would become a folder.
        open = close + 1;
    }
    return quoted;
}

std::vector<std::string> namesIn(const std::string& cell)
{
    std::vector<std::string> names;
    std::stringstream list(cell);
    for (std::string name; std::getline(list, name, ',');) {
        // Blank entries are left out, so "base, , kit," gives just base and kit.
        if (auto clean = trimmed(name); !clean.empty())
            names.push_back(clean);
    }
    return names;
}

using Table = std::vector<std::vector<std::string>>;   // the header row, then the rows

// Every table of `text`, without their separator rows.
std::vector<Table> tablesIn(std::string_view text)
{
    std::vector<Table> tables;
    bool inTable = false;
    std::stringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        // Any line that does not begin with a bar ends the table, a blank one included. Two tables
        // therefore need such a line between them, and a row added after a gap starts a table of
        // its own.
        if (!trimmed(line).starts_with('|')) {
            inTable = false;
            continue;
        }
        auto cells = cellsOf(line);
        if (!inTable)
            tables.emplace_back();
        inTable = true;
        // Only the line right below the header can be a separator; dashes further down are kept as
        // a row. A new table is still empty here, so its first line is always stored, and that is
        // why others may call front() on a table without asking.
        if (!(tables.back().size() == 1 && isSeparator(cells)))
            tables.back().push_back(std::move(cells));
    }
    return tables;
}

// The index of each of `names` among the header's cells; an Error names one missing.
base::Result<std::vector<std::size_t>> columnsOf(const std::vector<std::string>& header,
                                                 std::initializer_list<const char*> names)
{
    std::vector<std::size_t> columns;
    for (const char* name : names) {
        // Only the header's cell is lowered, so the names passed in must be in lower case. The
        // result follows the order of the names, not of the table: "piece", "folders", "may
        // include" in a header with "what it is" third gives 0, 1, 3.
        auto found = std::find_if(header.begin(), header.end(), [&](const std::string& cell) { return lowered(cell) == name; });
        if (found == header.end())
            return tableError(std::string("The table has no column \"") + name + "\"");
        columns.push_back(std::size_t(found - header.begin()));
    }
    return columns;
}

// The table whose header has a cell `name`; null when there is none.
const Table* tableWith(const std::vector<Table>& tables, const char* name)
{
    // The first table that fits wins. The pointer leads into the caller's vector, which must
    // outlive it unchanged.
    for (const auto& table : tables) {
        if (std::any_of(table.front().begin(), table.front().end(), [&](const auto& cell) { return lowered(cell) == name; }))
            return &table;
    }
    return nullptr;
}

base::Result<void> checkCells(const std::vector<std::string>& row, const std::vector<std::size_t>& columns)
{
    // Only the columns in use must be there: with columns 0, 1 and 3 a row needs four cells. This
    // runs before any cell is read by index, and the list of columns must not be empty.
    if (row.size() <= *std::max_element(columns.begin(), columns.end()))
        return tableError("A row has too few cells: | " + (row.empty() ? std::string() : row.front()) + " |");
    return {};
}

// A row | name | folders | may include |, the cells in `columns`' order.
base::Result<Piece> pieceFrom(const std::vector<std::string>& row, const std::vector<std::size_t>& columns,
                              const std::filesystem::path& root)
{
    if (auto cells = checkCells(row, columns); !cells)
        return cells.error();
    Piece piece;
    piece.name = row[columns[0]];
    piece.folders = quotedIn(row[columns[1]]);
    if (piece.name.empty() || piece.folders.empty())
        return tableError("The row of \"" + piece.name + "\" needs a name and at least one folder in backquotes");
    for (const auto& folder : piece.folders) {
        // The slash lets pieceOf compare plain text: "kit/" holds kit/View.h but not
        // kitchen/View.h, which "kit" would also match.
        if (folder.back() != '/')
            return tableError("The folder `" + folder + "` of " + piece.name + " must end in \"/\"");
        if (!std::filesystem::is_directory(root / folder))
            return tableError("The folder `" + folder + "` of " + piece.name + " is not in the tree");
    }
    const std::string& allowed = row[columns[2]];
    // Both words count only when they are the whole cell, in lower case. In a list such as "base,
    // anything" the word is taken for a piece's name, which checkNames then looks for among the
    // rows.
    if (allowed == "anything")
        piece.mayIncludeAnything = true;
    else if (allowed != "nothing") {
        auto names = namesIn(allowed);
        piece.mayInclude.insert(names.begin(), names.end());
    }
    return piece;
}

// A row | name | headers | only in |, the cells in `columns`' order.
base::Result<Library> libraryFrom(const std::vector<std::string>& row, const std::vector<std::size_t>& columns)
{
    if (auto cells = checkCells(row, columns); !cells)
        return cells.error();
    Library library;
    library.name = row[columns[0]];
    library.headers = quotedIn(row[columns[1]]);
    auto names = namesIn(row[columns[2]]);
    library.onlyIn.insert(names.begin(), names.end());
    if (library.name.empty() || library.headers.empty())
        return tableError("The row of \"" + library.name + "\" needs a name and at least one header in backquotes");
    return library;
}

base::Result<void> checkNames(const std::vector<Piece>& pieces, const std::vector<Library>& libraries)
{
    // All names are gathered before any is looked up, because a row may name a piece that stands
    // further down. Folders are compared as written, so one folder inside another, such as
    // store/server/ and store/server/http/, is no duplicate.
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
    for (const auto& library : libraries) {
        for (const auto& name : library.onlyIn) {
            if (!names.count(name))
                return tableError(library.name + " is only in \"" + name + "\", which no row names");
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
    // The search starts at the newline that ends the title, so the title does not end its own
    // section, while a heading on the very next line does. Deeper headings such as "### " stay
    // inside.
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
    // The table pointers below lead into this vector, so it has to live until the last row is
    // read.
    auto tables = tablesIn(text);
    const Table* pieces = tableWith(tables, "piece");
    if (!pieces)
        return tableError("There is no table of pieces");
    auto pieceColumns = columnsOf(pieces->front(), {"piece", "folders", "may include"});
    if (!pieceColumns)
        return pieceColumns.error();
    IncludeRules rules;
    // Row 0 is the header.
    for (std::size_t i = 1; i < pieces->size(); ++i) {
        auto piece = pieceFrom((*pieces)[i], *pieceColumns, root);
        if (!piece)
            return piece.error();
        rules.m_pieces.push_back(std::move(*piece));
    }
    // The table of libraries may be missing; then libraryOf finds nothing and every header in
    // angle brackets passes.
    if (const Table* libraries = tableWith(tables, "library")) {
        auto libraryColumns = columnsOf(libraries->front(), {"library", "headers", "only in"});
        if (!libraryColumns)
            return libraryColumns.error();
        for (std::size_t i = 1; i < libraries->size(); ++i) {
            auto library = libraryFrom((*libraries)[i], *libraryColumns);
            if (!library)
                return library.error();
            rules.m_libraries.push_back(std::move(*library));
        }
    }
    // Comes last because it needs every piece and library: a library's row may name any of the
    // pieces.
    if (auto names = checkNames(rules.m_pieces, rules.m_libraries); !names)
        return names.error();
    return rules;
}

const Piece* IncludeRules::pieceOf(std::string_view path) const
{
    const Piece* holder = nullptr;
    std::size_t longest = 0;
    for (const auto& piece : m_pieces) {
        for (const auto& folder : piece.folders) {
            // For store/server/http/Pipeline.cpp both store/server/ (13 characters) and
            // store/server/http/ (18) fit, and the longer wins in whichever order the rows stand.
            // Two fitting folders of equal length would be the same text, which checkNames has
            // refused.
            if (path.starts_with(folder) && folder.size() > longest) {
                // The pointer leads into m_pieces, so it holds as long as these rules do, and two
                // paths of one piece give the same address.
                holder = &piece;
                longest = folder.size();
            }
        }
    }
    return holder;
}

const Library* IncludeRules::libraryOf(std::string_view header) const
{
    for (const auto& library : m_libraries) {
        for (const auto& start : library.headers) {
            // The header comes with its opening bracket and case matters: "<Q" fits <QWidget> but
            // not <queue>. With several fitting rows the first one counts.
            if (header.starts_with(start))
                return &library;
        }
    }
    return nullptr;
}

}
