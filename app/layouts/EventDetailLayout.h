#pragma once

// EventDetailLayout: the interface description of the three event detail screens on the
// 375 x 667 canvas (EventDetailScreen and its subclasses).
//
//   attachLayout(*screen, buildEventDetailLayout);   // app/assembly, where the screen is made
//
// Under the navigation bar, top to bottom; accessibility identifiers as the members:
//
//   picture          "imageView" or "eventImage" (the screen's pictureElementName()),
//                    full width, 220 high, aspect fill, clipped, light grey behind
//   "tableView"      the five rows, 44 high each; the screen is its data source; cells
//                    "detailCell" of the screen's cell class with "keyLabel" (bold 15,
//                    left) and "valueLabel" (15, the rest of the row)
//   "joinButton"     at the bottom, rounded, white bold title on the look's colour;
//                    -> joinButtonPressed()

#include <memory>

namespace kit {
class View;
}
class DetailRowCell;
class EventDetailScreen;

std::shared_ptr<kit::View> buildEventDetailLayout(EventDetailScreen& screen);

// The cell's elements, into its content view.
void buildDetailCellLayout(DetailRowCell& cell);
