#pragma once

// TextSizeAdjustment: a screen laid out for the standard text size, made to hold the
// person's text size (DeviceSettings::textScale), as the phone platform's layouts grow with
// its text-size setting. Every text's font grows by the factor; each view that shows text
// grows to hold it (a label wraps where its text no longer fits its width; a field, a
// button or a text view grows by what its lines grew); each view below a grown one in the
// same column moves down by as much; a container grows to hold what it holds. A screen
// taller than the phone then scrolls: its views move into a ScrollView as large as the
// screen. Tables, maps and pickers keep their frames (a table grows its rows itself).
//
//   kit::adjustScreenForTextSize(*root, kit::DeviceSettings::textScale());   // a screen's root, once, as it loads
//   kit::adjustViewForTextSize(*cell->contentViewPointer(), scale);          // a table's new cell
//
// Wrapped text is measured by the renderer's TextMeasure when there is one (the lines it
// draws), else by Font's rule. A factor of 1 changes nothing.

#include "kit/Font.h"
#include "kit/View.h"

namespace kit {

// Returns how much taller `view` became.
double adjustViewForTextSize(View& view, double scale);

// After a text changed (a reused cell's), grows what no longer holds its text, at the
// fonts it has: a label wraps and grows, and what lies below moves down. Returns how much
// taller `view` became.
double fitViewToText(View& view);

// `root` keeps its frame; its content scrolls when it no longer fits.
void adjustScreenForTextSize(View& root, double scale);

// `font` at the person's text size (DeviceSettings::textScale), for what a renderer draws
// of its own (an alert's texts, a picker's rows).
Font fontForTextSize(const Font& font);

}
