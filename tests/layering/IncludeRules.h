#pragma once

// IncludeRules: which piece of the tree may include which, as the README's table in
// "How the pieces fit" says. A row names a piece, its folders (from the tree's root, in
// backquotes, each ending in "/") and the pieces it may include: a list of names, "nothing",
// or "anything".
//
//   | piece | folders | what it is | may include |
//   |---|---|---|---|
//   | kit | `kit/` | the headless platform | base |
//
//   auto rules = layering::IncludeRules::fromReadme(root);
//   if (const layering::Piece* piece = rules->pieceOf("kit/View.h")) ...
//
// A file belongs to the piece with the longest folder that holds it, so a row for
// `store/server/http/` takes that folder out of `store/server/`'s piece, and without one
// it stays in it.
//
// A second table in the section, if there is one, names the libraries whose headers only
// some pieces may include: the start of each header in backquotes, and the pieces.
//
//   | library | headers | only in |
//   |---|---|---|
//   | libcurl | `<curl/` | net |
//
// A table that names a piece twice, a piece no row has, or a folder the tree does not
// have is refused with an Error that says which.

#include "base/Result.h"

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace layering {

struct Piece {
    std::string name;
    std::vector<std::string> folders;
    bool mayIncludeAnything = false;
    std::set<std::string> mayInclude;

    bool allows(const Piece& other) const
    {
        return other.name == name || mayIncludeAnything || mayInclude.count(other.name) > 0;
    }
};

struct Library {
    std::string name;
    std::vector<std::string> headers;   // how their includes start: "<curl/"
    std::set<std::string> onlyIn;       // the pieces that may include them
};

class IncludeRules {
public:
    static base::Result<IncludeRules> fromReadme(const std::filesystem::path& root);
    // The tables of one section in the README's form, for a tree at `root`.
    static base::Result<IncludeRules> fromTable(std::string_view table, const std::filesystem::path& root);

    const std::vector<Piece>& pieces() const { return m_pieces; }
    // The piece that holds `path` (relative to the root, with "/"); null when none does.
    const Piece* pieceOf(std::string_view path) const;
    // The library whose headers `header` ("<curl/curl.h>") is one of; null when none is.
    const Library* libraryOf(std::string_view header) const;

private:
    std::vector<Piece> m_pieces;
    std::vector<Library> m_libraries;
};

}
