#pragma once

// ResultLayout: the interface description of the result list on the 375 x 667 canvas.
//
//   attachLayout(*screen, buildResultLayout);   // app/assembly, where the screen is made
//
// The screen's view is one plain table ("resultTable") under the navigation bar, rows 80
// points high, with the
// cell "resultCell" registered: a ResultTableViewCell with
//
//   "eventImageView"  64 x 64 at the left, aspect fill, clipped, light grey until a
//                     picture shows
//   "titleLabel"      bold 17, right of the picture
//   "dateLabel"       13, grey, under the title
//   "locationLabel"   13, under the date
//
// The bar's title is "Results". A tap on a row takes the transition that the screen's table ties to "resultTable"
// ("fromResultToEventDetail", app/assembly/Navigation).

#include <memory>

class ResultTableViewController;
class ResultTableViewCell;

namespace kit {
class TableView;
}

std::shared_ptr<kit::TableView> buildResultLayout(ResultTableViewController& screen);

// The cell's elements, into its content view.
void buildResultCellLayout(ResultTableViewCell& cell);
