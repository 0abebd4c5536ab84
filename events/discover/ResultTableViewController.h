#pragma once

// ResultTableViewController: the hits of one search, a row each, in the order the search
// kept them (earliest first). A tap on a row opens that event's detail
// ("fromResultToEventDetail", handing over the selected row's Event); "Map" in the bar
// shows every hit on the map ("fromResultToMap"). The screen runs no query of its own.
//
//   auto result = makeResultScreen(store);  // app/assembly/Navigation: with its layout and transitions
//   result->events = hits;                  // before it loads; the same shared Events
//
// A row shows the event's title, picture, date (the event-date convention of
// app/toolkit/DateConventions) and place text. Pictures reach the shared Events after the list
// has opened; a row shows its picture when it is next drawn: when it scrolls back into
// view, or on a pull to refresh, which redraws every row from `events` and runs no query.
//
// The layout (the table, its "resultCell" cells) comes from app/layouts/ResultLayout.

#include "Model/Event.h"

#include "kit/TableViewController.h"

#include <vector>

class ResultTableViewController : public kit::TableViewController {
public:
    // The hits; set by the search form before the screen loads, never changed here.
    std::vector<EventPtr> events;

    // Actions.
    void reloadData();
    void mapTapped();

    int numberOfSections(kit::TableView&) override { return 1; }
    int numberOfRows(kit::TableView& table, int section) override;
    kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void prepare(kit::Segue& segue, const std::any& sender) override;
};
