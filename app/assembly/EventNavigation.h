#pragma once

// EventNavigation: the screens of creating an event and of the events map, with their
// transitions (see app/assembly/Navigation for the rest of the graph).
//
//   auto form = makeNewEventScreen(store);
//   navigation->pushViewController(form, kit::Animated::yes);   // "fromMainToNewEvent"
//
// Transitions and their kinds:
//   "fromNewEventToLocation"  push: the place search comes over the form in its stack.
//   "fromLocationToNewEvent"  custom: a fresh form takes the place of the place search
//                             and of the form beneath it, so the stack never grows by
//                             visits; the form's back button leads where the first form's
//                             did.
//   "fromNewEventToMain"      custom: back to the search screen at the root of the form's
//                             stack, popping the form; a form shown on its own gets a
//                             fresh search screen in its place.
//   "fromNewEventToOpener"    custom: an edit saved goes back to the screen beneath the
//                             form, the one that opened the edit (a detail screen, my
//                             events), popping the form.

#include "store/client/RecordStore.h"

#include <memory>

class LocationViewController;
class MapViewController;
class NewEventViewController;

std::shared_ptr<NewEventViewController> makeNewEventScreen(store::RecordStore& recordStore = store::RecordStore::shared());
std::shared_ptr<LocationViewController> makeLocationScreen(store::RecordStore& recordStore = store::RecordStore::shared());
std::shared_ptr<MapViewController> makeMapScreen();
