#pragma once

// ResultTableViewController: the hits of one search, a row each, in the order the search
// kept them (earliest first). A tap on a row opens that event's detail
// ("fromResultToEventDetail", handing over the selected row's Event); "Map" in the bar
// shows every hit on the map ("fromResultToMap").
//
// A search of more hits than one page holds goes on as the person scrolls: near the end
// of the rows the next page is asked for (`pages`, handed over with the first page), and
// a last row says "Loading more events…" until the last page has come, then gives the
// count of hits (events/mine/PageFooter). That row opens nothing. "Map" with pages left
// reads them all first (the list grows meanwhile), so that the map gets every hit.
//
//   auto result = makeResultScreen(store);  // app/assembly/Navigation: with its layout and transitions
//   result->events = hits;                  // before it loads; the same shared Events
//
// A row shows the event's title, picture, date (the event-date convention of
// app/toolkit/DateConventions) and place text. Pictures reach the shared Events after the list
// has opened; a row is drawn again as its picture arrives. A pull to refresh redraws every
// row from `events` and runs no query. With no hits the list says "No events match your
// search." in place of rows.
//
// The layout (the table, its "resultCell" cells) comes from app/layouts/ResultLayout.

#include "Model/Event.h"
#include "events/mine/PageFooter.h"
#include "backend/EventPages.h"

#include "kit/Localization.h"
#include "kit/TableViewController.h"

#include <vector>

class ResultTableViewController : public kit::TableViewController {
public:
    static constexpr const char* emptyText = kit::localizable("ResultTableViewController", "No events match your search.");

    // The hits; set by the search form before the screen loads; later pages add to them.
    std::vector<EventPtr> events;
    // The search's pages after the first; none: `events` is every hit.
    std::shared_ptr<EventPages> pages;

    // Actions.
    void reloadData();
    void mapTapped();

    int numberOfSections(kit::TableView&) override { return 1; }
    int numberOfRows(kit::TableView& table, int section) override;
    kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath indexPath) override;
    std::optional<kit::IndexPath> willSelectRow(kit::TableView&, kit::IndexPath indexPath) override;
    void willDisplay(kit::TableView&, kit::TableViewCell&, kit::IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void prepare(kit::Segue& segue, const std::any& sender) override;

private:
    void loadMore();
    void openMap();
    void redrawRowsWhenPicturesArrive(const std::vector<EventPtr>& shown);

    PageFooter m_footer;
    // "Map" was tapped while pages remained: they are read, then the map opens.
    bool m_mapAsked = false;
};
