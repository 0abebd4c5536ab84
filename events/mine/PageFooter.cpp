/*
 * Works out the closing row of a paged list from the state of `pages` and the number of events the
 * list passes in; it keeps no count itself, so callers must pass the current size each time.
 */
#include "events/mine/PageFooter.h"

#include "kit/Label.h"
#include "kit/Localization.h"

bool PageFooter::hasRow() const
{
    // Not before the first page: until then the list is simply filling, as one of a single
    // page does.
    return pages && pages->pagesLoaded() > 0 && (!pages->isComplete() || pages->pagesLoaded() > 1);
}

std::string PageFooter::text(std::size_t shown) const
{
    if (pages && !pages->isComplete())
        return kit::localized("PageFooter", "Loading more events…");
    return kit::filledIn(shown == 1 ? kit::localized("PageFooter", "%1 event") : kit::localized("PageFooter", "%1 events"), {std::to_string(shown)});
}

kit::TableViewCellPtr PageFooter::cell(kit::TableView& table, kit::IndexPath indexPath, std::size_t shown) const
{
    auto made = table.dequeueReusableCell(cellIdentifier, indexPath);
    if (made && made->textLabel())
        made->textLabel()->setText(text(shown));
    return made;
}

bool PageFooter::wantsNextPage(int row, std::size_t shown) const
{
    if (!pages || pages->isComplete() || pages->isLoading())
        return false;
    // Adding avoids subtracting from an unsigned size, which would wrap for lists shorter than
    // rowsAhead. With 50 events, row 30 asks (30 + 20 >= 50) and row 29 does not.
    return std::size_t(row) + rowsAhead >= shown;
}
