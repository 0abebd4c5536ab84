#pragma once

// Category: the fixed, ordered list of event categories that the forms' pickers offer.
//
//   Category category;                       // always the full list of 19 names
//   picker rows: category.count(), category.at(row)
//
// The names are stored verbatim in each event's "category" field and searched by exact
// equality, so their spelling is stored data: "Healty" stays as it is. The list is in
// ascending order of Unicode code points. Each screen holds its own Category.
//
// A person reads a category in their language: shownName() gives the name a picker row, a
// field or a detail row shows, and storedName() the stored name back for what a field
// shows; only the shown text changes, never what the store holds or what a search asks.
//
//   field.setText(Category::shownName(category.at(row)));        // "Salut" for "Healty" in Catalan
//   draft.category = Category::storedName(field.text());        // "Healty" again

#include <cstddef>
#include <string>
#include <vector>

class Category {
public:
    Category();

    const std::vector<std::string>& categories() const { return m_categories; }
    // Nothing replaces the list in practice; it can be, as every field can.
    void setCategories(std::vector<std::string> categories) { m_categories = std::move(categories); }

    std::size_t count() const { return m_categories.size(); }
    // `index` counts from 0 and must be below count().
    const std::string& at(std::size_t index) const { return m_categories.at(index); }

    // The name a person reads for the stored `name`; a name not in the list stays as it is.
    static std::string shownName(const std::string& name);
    // The stored name of a category shown as `shown` (itself when no category shows so).
    static std::string storedName(const std::string& shown);

private:
    std::vector<std::string> m_categories;
};
