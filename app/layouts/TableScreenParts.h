#pragma once

// TableScreenParts: what the interface descriptions of the list screens build the same
// way.
//
//   auto table = makeListTable("sharedEventsTable", eventRowHeight);
//   tieRowsToTransition(*table, screen);        // a row tap takes the tied transition
//   screen.menuButton = addMenuButton(screen);  // "Menu" on the bar's left
//
// makeListTable gives a white table filling the screen below the navigation bar, with the
// accessibility identifier `identifier` and rows `rowHeight` high.
// tieRowsToTransition makes a tap on a row take the transition that the screen's
// transition table ties to the table's identifier (nothing when none is tied); the action
// holds the screen weakly.
// registerPageFooterCell registers the cell of a paged list's footer row (events/mine/PageFooter.h):
// one centred grey line.
// addMenuButton puts a "Menu" item on the left of the screen's navigation bar and returns
// it; the navigation item owns it.

#include "kit/BarButtonItem.h"
#include "kit/TableView.h"
#include "kit/ViewController.h"

#include <memory>
#include <string>

std::shared_ptr<kit::TableView> makeListTable(std::string identifier, double rowHeight, kit::Rect frame = {});

void tieRowsToTransition(kit::TableView& table, kit::ViewController& screen);

void registerPageFooterCell(kit::TableView& table);

kit::BarButtonItem* addMenuButton(kit::ViewController& screen);
