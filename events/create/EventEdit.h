#pragma once

// EventEdit: what the new-event form changes when it edits an event of the current user
// instead of creating one: the event as the screens hold it, and its record as the store
// held it when the edit began. The screen that opens the edit hands it to the form; the
// form hands it on to the place search and back with the rest of its values.
//
//   // The Edit action of the owner's detail screen, or of a CREATED row of my events:
//   beginEventEdit(*this, m_recordStore, event, "fromDetailToEditEvent", [] { ... tap done ... });
//   // ... and its prepare():
//   handOver(segue, "fromDetailToEditEvent", &NewEventViewController::edit, eventEditOf(sender));
//
// beginEventEdit reads the event's record afresh, then takes `transition` with the
// EventEdit as its sender. An event deleted meanwhile is told in an alert "This event no
// longer exists."; a lookup the store refused in an alert "Edit event error" with the
// store's message. `settled` runs once the lookup has answered, whatever it said (a screen
// ignores a second tap until then). Nothing arrives after `opener` is gone.

#include "Model/Event.h"

#include "kit/Image.h"
#include "kit/ViewController.h"

#include "store/client/Record.h"
#include "store/client/RecordStore.h"

#include <any>
#include <functional>
#include <memory>
#include <string>

struct EventEdit {
    // The shared value every screen holds; it gets the saved values once the save succeeded.
    EventPtr event;
    // The event's record, which the save changes.
    store::RecordPtr record;
    // The stored photo as the form first showed it: any other picture in the form is a new
    // photo, which the save uploads. Null until it has been shown.
    kit::ImagePtr storedPhoto;
    // Whether a form has taken the record's values into its fields: the forms that come
    // back from the place search show the values they are handed instead.
    bool valuesTaken = false;
};

using EventEditPtr = std::shared_ptr<EventEdit>;

void beginEventEdit(kit::ViewController& opener, store::RecordStore& store, EventPtr event, std::string transition,
    std::function<void()> settled);

// The EventEdit a transition's sender carries; null for another sender.
EventEditPtr eventEditOf(const std::any& sender);
