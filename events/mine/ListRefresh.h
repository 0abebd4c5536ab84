#pragma once

// The pull-to-refresh of the three list screens of my events and sharing: a new refresh
// control with an empty title becomes the table's, and a person's pull runs `redraw`.
// The screens' redraw only redraws rows from their lists (no query), then calls
// endRefreshing().
//
//   installRefreshControl(tableView(), screenAction(*this, &SharedEventsViewController::reloadData));

#include "kit/TableView.h"

#include <functional>

void installRefreshControl(kit::TableView& table, std::function<void()> redraw);

// Redraws every row of `table` from its data source and ends its refresh animation.
void redrawAndEndRefreshing(kit::TableView& table);
