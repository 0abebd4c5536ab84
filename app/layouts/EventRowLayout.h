#pragma once

// EventRowLayout: the one row look of the event lists of my events and of the events
// shared with me: the photo on the left, then the title in bold, the date and the place
// below it. Both cells get the same views; each screen's layout points its cell's own
// members at them.
//
//   EventRowViews views = addEventRowViews(*cell);
//   cell->titleLabel = views.title;
//
// Also the frame under the navigation bar that these table screens fill.

#include "kit/Geometry.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/TableViewCell.h"

struct EventRowViews {
    kit::ImageView* image = nullptr;
    kit::Label* title = nullptr;
    kit::Label* date = nullptr;
    kit::Label* location = nullptr;
};

inline constexpr double eventRowHeight = 80;

// Adds the row's views to the cell's content view, which owns them.
EventRowViews addEventRowViews(kit::TableViewCell& cell);

// The whole screen below the status bar and the navigation bar.
kit::Rect frameBelowNavigationBar();
