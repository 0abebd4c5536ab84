#pragma once

// Category: the fixed, ordered list of event categories that the forms' pickers offer.
//
//   Category category;                       // always the full list of 19 names
//   picker rows: category.count(), category.at(row)
//
// The names are stored verbatim in each event's "category" field and searched by exact
// equality, so their spelling is stored data: "Healty" stays as it is. The list is in
// ascending order of Unicode code points. Each screen holds its own Category.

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

private:
    std::vector<std::string> m_categories;
};
