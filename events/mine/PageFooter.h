#pragma once

// PageFooter: the row at the end of a list that reads its events a page at a time
// (backend/EventPages.h). While pages remain it says "Loading more events…" and, coming
// into view as the person scrolls down, has the next page asked for; once a list of more
// than one page is whole, it gives the count ("250 events"). A list of one page has none,
// so it shows exactly its events.
//
//   int numberOfRows(kit::TableView&, int) override { return footer.rowsWith(events.size()); }
//   if (footer.isFooterRow(row, events.size())) return footer.cell(table, path, events.size());
//   void willDisplay(kit::TableView&, kit::TableViewCell&, kit::IndexPath path) override
//   {
//       if (footer.wantsNextPage(path.row, events.size())) loadMore();
//   }
//
// The row cannot be selected (willSelectRow: footer.isFooterRow) nor swiped. Its cell is
// registered by the layout (registerPageFooterCell, app/layouts/TableScreenParts.h).

#include "backend/EventPages.h"

#include "kit/IndexPath.h"
#include "kit/TableView.h"

#include <cstddef>
#include <memory>
#include <string>

class PageFooter {
public:
    static constexpr const char* cellIdentifier = "pageFooter";
    // A row this near the end, coming into view, asks for the next page ahead of the footer.
    static constexpr std::size_t rowsAhead = 20;

    std::shared_ptr<EventPages> pages;

    bool hasRow() const;
    // The section's rows: `shown` events and the footer row, if any.
    int rowsWith(std::size_t shown) const { return int(shown) + (hasRow() ? 1 : 0); }
    bool isFooterRow(int row, std::size_t shown) const { return hasRow() && row == int(shown); }
    std::string text(std::size_t shown) const;
    kit::TableViewCellPtr cell(kit::TableView& table, kit::IndexPath indexPath, std::size_t shown) const;
    // Whether `row` coming into view calls for the next page: pages remain, none is on its
    // way, and the row is the footer or one of the last rowsAhead.
    bool wantsNextPage(int row, std::size_t shown) const;
};
