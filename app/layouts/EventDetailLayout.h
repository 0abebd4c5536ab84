#pragma once

// EventDetailLayout: the interface description of the three event detail screens on the
// 375 x 667 canvas (EventDetailScreen and its subclasses).
//
//   attachLayout(*screen, buildEventDetailLayout);   // app/assembly, where the screen is made
//
// Under the navigation bar, top to bottom; accessibility identifiers as the members:
//
//   "tableView"      from the bar to the join button, scrolling when its rows are longer
//                    than that; the screen is its data source and delegate
//     picture        its header: "imageView" or "eventImage" (the screen's
//                    pictureElementName()), full width, 220 high, aspect fill, clipped,
//                    light grey behind
//     rows           the five rows, each at least 44 high and as high as its value's
//                    lines (the screen's rowHeightFor); cells "detailCell" of the screen's cell class
//                    with "keyLabel" (bold 15, left, on the first line) and "valueLabel"
//                    (15, the rest of the row, every line of the value)
//     footer         under the rows, scrolling with them:
//       "standingLabel"    centred, bold 15: how the user stands
//       "attendanceButton" under it: how many go, in the screen's colours; the owner's
//                          opens who is going (-> attendanceTapped())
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

