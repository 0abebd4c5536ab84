#pragma once

// NewEventViewController: the form on which a logged-in user creates an event: title,
// description, a category from the catalogue, a date and time, a place found with the
// place search, a picture from the library or the camera, and whether it is private.
// "Create" checks the form, writes one Event record and goes back to the search screen
// ("fromNewEventToMain").
//
//   auto form = makeNewEventScreen(store);          // app/assembly/EventNavigation: with its layout and transitions
//
// The layout comes from app/layouts/NewEventLayout.
//
// Choosing the place leaves the form: starting to edit the place field takes
// "fromNewEventToLocation", handing the place search the picture, title, description,
// category and date texts shown (each when there is one); the place search hands them back
// with the chosen place to a fresh form ("fromLocationToNewEvent"), which takes them
// before its view loads and shows them. The switch is not handed over: it starts again as
// the layout has it.
//
// The category field takes its text from its picker only (a row settled on writes its
// name at once; "Save" just closes the picker). The date field gets a new date-and-time
// picker each time it starts editing, never earlier than that moment, and shows the
// picked moment in the event convention (app/toolkit/DateConventions) once the wheels move. The
// switch writes "Private" (on) or "Public" (off) into switchTextField.
//
// The record written, keys in this order: "userId" (the current user's objectId),
// "title", "description", "category", "location" (the place's title), "latitude" and
// "longitude" (the place's coordinate, doubles), "isPrivate" (the switch), "date" (the date
// field read back in the event convention, so to the minute), "image" (the picture as
// backend/PhotoUpload makes it, at most 2,048 pixels long, "image.jpg"). A public event gets the
// store's default rights; a private one is readable and writable by its creator alone
// (backend/EventOperations). "Create" tapped again before the store answered is ignored.
//
// Texts shown:
//   incomplete form     "Verificar los datos" / "Rellenar todos los datos solicitados",
//                       checked in the order title, description, category, place, date,
//                       picture; texts count as they are (blanks fill a field)
//   unreadable date     "Verificar los datos" / "The date could not be read. Pick it
//                       again.": a date text that does not read back (a locale changed
//                       since it was picked) is never saved as no date
//   a refused save      "Create event error" / the store's message, else "Error has
//                       ocurred during create event process"; the form stays editable
//   the photo sheet     "Select image", actions "Library", "Photo", "Cancel"
//   no camera           "Camera unavailable" / "This device has no camera."
//
// The description view shows the placeholder "Description" when it arrives empty; it then
// is its own delegate, and this screen's two text-view hooks no longer run.
//
// Places: below the privacy switch, capacityTextField takes the most people who may go,
// in digits (backend/Capacity); empty means no limit, and the record then has no
// "capacity". It goes to the place search and back with the other values. Anything else
// (0, a negative or a huge number, letters) stops the save with "Verificar los datos" and
// the sentence backend/Capacity gives.
//
// Editing. Handed an EventEdit (events/create/EventEdit.h) before it loads, the form edits
// that event: titled "Edit event", with a "Save" button, it shows the record's title,
// description, category, place, date, photo, privacy and places as if they had been handed
// back, and carries the privacy through the place search too. "Save" checks the form as
// "Create" does and writes the changes to the same record (backend/EventOperations,
// saveEventChanges: the photo only when another one was chosen, the rights when the
// privacy changed); the shared Event then shows the new values and the form goes back to
// the screen that opened it ("fromNewEventToOpener"). A refused save says why in an alert
// "Edit event error" (the store's message, else "The event could not be saved. Try
// again.") and keeps every value on the form.

#include "app/toolkit/FormTextFieldDelegate.h"
#include "backend/EventOperations.h"
#include "app/toolkit/ToolkitViewController.h"
#include "events/create/EventEdit.h"

#include "Model/Category.h"

#include "kit/Image.h"
#include "kit/ImagePickerController.h"
#include "kit/PickerView.h"
#include "kit/Placemark.h"
#include "kit/TextView.h"

#include "store/client/RecordStore.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {
class DatePicker;
class ImageView;
class Switch;
class TextField;
}
class DesignableUITextField;

class NewEventViewController : public ToolkitViewController,
                               public FormTextFieldDelegate,
                               public kit::TextViewDelegate,
                               public kit::ImagePickerDelegate,
                               public kit::PickerViewDataSource,
                               public kit::PickerViewDelegate {
public:
    explicit NewEventViewController(store::RecordStore& recordStore = store::RecordStore::shared());

    // State.
    std::shared_ptr<kit::PickerView> categoryPicker = std::make_shared<kit::PickerView>();
    Category categories;
    // Handed over by the place search before the view loads.
    kit::PlacemarkPtr location;
    kit::ImagePtr image;
    std::optional<std::string> eventTitle;
    std::optional<std::string> eventDescrip;
    std::optional<std::string> category;
    std::optional<std::string> date;
    // Handed over by the place search too: the places text, and the switch when editing.
    std::optional<std::string> capacity;
    std::optional<bool> isPrivate;
    // The event this form edits; null: the form creates a new one. Set before the view loads.
    EventEditPtr edit;

    bool isEditing() const { return edit != nullptr; }

    // View elements, set by the layout when the view loads; the view tree owns them.
    kit::TextField* titleTextField = nullptr;
    kit::TextView* descriptionTextView = nullptr;
    kit::ImageView* eventImageView = nullptr;
    kit::TextField* categoryTextView = nullptr;
    kit::TextField* datePicker = nullptr;
    kit::TextField* locationTextField = nullptr;
    kit::TextField* descriptionTextField = nullptr;
    DesignableUITextField* switchTextField = nullptr;
    kit::Switch* eventSwitch = nullptr;
    kit::TextField* capacityTextField = nullptr;

    // Actions.
    void showCategoryPicker();
    void saveCategoryPicker();
    void datePickerEditing(kit::TextField& dateField);
    void datePickerValueChanged();
    void saveDatePicker();
    void eventSwitchChanged();
    void locationTextFieldEditing();
    void showSelectedLocation();
    void uploadButton();
    void loadFromLibrary();
    void takePhoto();
    bool infoCompleted();
    void createButton();

    // Category picker.
    int numberOfComponents(kit::PickerView&) override { return 1; }
    int numberOfRows(kit::PickerView&, int) override { return static_cast<int>(categories.categories().size()); }
    std::optional<std::string> titleForRow(kit::PickerView&, int row, int) override;
    void didSelectRow(kit::PickerView&, int row, int) override;

    void imagePickerDidFinishPicking(kit::ImagePickerController& picker, const kit::ImagePickerInfo& info) override;

    // The category and date fields take no typing: only their pickers write them.
    bool shouldChangeCharacters(kit::TextField& textField, kit::TextRange range, std::string_view replacement) override;

    // Description hooks, while this screen is the view's delegate.
    void textViewDidBeginEditing(kit::TextView& textView) override;
    bool textViewShouldEndEditing(kit::TextView& textView) override;

protected:
    void viewDidLoad() override;
    void prepare(kit::Segue& segue, const std::any& sender) override;

private:
    void presentImagePicker(kit::ImagePickerSourceType source);
    // Editing, on the first form: the record's values, as if handed back.
    void takeEditedValues();
    void showStoredPhoto();
    bool hasPicture() const;
    // The event the form describes; its date and places read back (infoCompleted checked them).
    EventDraft draft() const;
    void showCreateAnswer(const base::Result<void>& answer);
    void showEditAnswer(const base::Result<void>& answer);

    store::RecordStore& m_recordStore;
    bool m_creating = false;
    // The picker of the latest editing of the date field; the field owns it.
    std::weak_ptr<kit::DatePicker> m_datePicker;
};
