#pragma once

// NewEventLayout: the interface description of the new-event form on the 375 x 667 canvas.
//
//   attachLayout(*screen, buildNewEventLayout);   // app/assembly, where the screen is made
//
// It builds the views, points the screen's elements at them, makes the screen the
// delegate of its fields and of the description view, wires the controls to the screen's
// actions and puts the title and the create button in the screen's navigation item (the
// form lives in a navigation stack). Accessibility identifiers equal the member or action
// names:
//
//   "eventImageView"        image view, 120 x 90, top left, aspect fill
//   "uploadButton"          "Choose photo" beside the image           -> uploadButton()
//   "titleTextField"        placeholder "Title"
//   "descriptionTextField"  a flat field behind the description view (decoration only)
//   "descriptionTextView"   the description, 80 points high
//   "categoryTextView"      placeholder "Category"; its picker is the screen's
//   "datePicker"            placeholder "Date"; starting to edit it  -> datePickerEditing(field)
//   "locationTextField"     placeholder "Place"; starting to edit it -> locationTextFieldEditing()
//   "switchTextField"       DesignableUITextField showing "Public", not touchable
//   "eventSwitch"           off, right of switchTextField            -> eventSwitchChanged()
//   "capacityTextField"     placeholder "Places (empty: no limit)", the number keyboard
//   create bar button       "Create", right in the bar               -> createButton()
//
// Titled "New event"; a form that edits an event is titled "Edit event", and its button
// says "Save".
//
// The fields lie flat, so that the hairlines of topBottomBorder are their borders.

#include <memory>

namespace kit {
class View;
}
class NewEventViewController;

std::shared_ptr<kit::View> buildNewEventLayout(NewEventViewController& screen);
