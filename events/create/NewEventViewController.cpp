/*
 * Fills, checks and saves the event form, for a new event or for an EventEdit. Values arrive in
 * optional members, from the edited record the first time and from the place search after that,
 * and viewDidLoad copies them into the fields. From then on the fields count: prepare,
 * infoCompleted and draft read them rather than the members, except that draft takes the place
 * from location. createButton lets one save run at a time and passes its answer to
 * showCreateAnswer or showEditAnswer.
 */
#include "events/create/NewEventViewController.h"

#include "app/toolkit/FieldBorder.h"
#include "app/toolkit/DateConventions.h"
#include "app/toolkit/DatePickerInstallation.h"
#include "app/toolkit/PickerToolbar.h"
#include "app/toolkit/ScreenAction.h"
#include "backend/Capacity.h"
#include "backend/EventOperations.h"
#include "backend/PhotoUpload.h"
#include "backend/RecordConversion.h"
#include "backend/Schema.h"
#include "events/create/DesignableUITextField.h"
#include "events/create/LocationViewController.h"
#include "events/create/TextViewPlaceholder.h"

#include "kit/AlertController.h"
#include "kit/DatePicker.h"
#include "kit/ImageView.h"
#include "base/Log.h"
#include "kit/Segue.h"
#include "kit/Switch.h"
#include "kit/TextField.h"
#include "kit/Localization.h"

#include "store/client/StoredFile.h"
#include "store/client/UserAccount.h"

#include <chrono>

NewEventViewController::NewEventViewController(store::RecordStore& recordStore)
    : ToolkitViewController(TopLineRule::unlessTextIsPublic), m_recordStore(recordStore)
{
}


void NewEventViewController::viewDidLoad()
{
    ToolkitViewController::viewDidLoad();
    // Comes before everything that reads the optional members, as it fills them from the record
    // when an edit begins.
    takeEditedValues();
    // Before the borders, which draw a field by its text as it is now.
    if (isPrivate) {
        eventSwitch->setOn(*isPrivate);
        eventSwitchChanged();
    }
    showCategoryPicker();
    if (!eventDescrip || !eventDescrip->empty())
        descriptionTextView->setText(eventDescrip.value_or(""));
    setPlaceholder(*descriptionTextView, kit::localized("NewEventViewController", "Description"));
    descriptionTextView->setTextAlignment(kit::TextAlignment::left);
    for (kit::TextField* field : {titleTextField, datePicker, categoryTextView,
                                  static_cast<kit::TextField*>(switchTextField)})
        topBottomBorder(*field);
    topBottomBorder(*capacityTextField);
    hideKeyboardWhenTappingAround();
    showSelectedLocation();
    descriptionTextField->setUserInteractionEnabled(false);
    // Must follow showSelectedLocation: it looks at the image view to decide whether a photo still
    // has to be loaded, and the picture at hand is put there by that call.
    showStoredPhoto();
}

void NewEventViewController::takeEditedValues()
{
    // The EventEdit is shared by the forms of one edit. Without this flag, the form that comes
    // back from the place search would read the record again and overwrite what the person had
    // changed, such as a new title.
    if (!edit || edit->valuesTaken)
        return;
    edit->valuesTaken = true;
    namespace key = schema::key;
    const store::Record& record = *edit->record;
    eventTitle = record.text(key::title);
    eventDescrip = record.text(key::description);
    // The field shows the category's shown name, while the record keeps the stored one; draft
    // converts it back with storedName.
    if (auto stored = record.text(key::category))
        category = Category::shownName(*stored);
    if (auto when = record.date(key::date))
        date = eventDateText(std::chrono::time_point_cast<Event::TimePoint::duration>(*when));
    // The text alone decides whether there is a place. A coordinate missing from the record
    // becomes 0: latitude 40.4 without a longitude gives {40.4, 0}.
    if (auto place = record.text(key::location)) {
        kit::Placemark stored;
        stored.title = *place;
        stored.coordinate = {record.number(key::latitude).value_or(0), record.number(key::longitude).value_or(0)};
        location = std::make_shared<kit::Placemark>(std::move(stored));
    }
    // Always set during an edit, so viewDidLoad puts the switch in the record's state; a record
    // without the value counts as public.
    isPrivate = record.boolean(key::isPrivate).value_or(false);
    capacity = capacityText(eventCapacity(record));
    // Both hold the same pointer, which is how draft later recognises an unchanged photo. Both are
    // null when the event has no picture yet, and showStoredPhoto then loads it.
    image = edit->event->image();
    edit->storedPhoto = image;
}

// The stored photo, when the event's own had not arrived before the edit began.
void NewEventViewController::showStoredPhoto()
{
    if (!edit || edit->storedPhoto || eventImageView->image())
        return;
    loadImage(edit->record->file(schema::key::image), m_recordStore,
        [screen = weakScreen(*this), edit = edit](kit::ImagePtr photo) {
            auto alive = screen.lock();
            // Asked again on arrival, because the person may have picked a photo during the load.
            // That photo then stays, and storedPhoto stays null, so draft sees two different
            // pointers and hands the new photo to the save.
            if (!alive || edit->storedPhoto || alive->eventImageView->image())
                return;
            edit->storedPhoto = photo;
            alive->eventImageView->setImage(photo);
        },
        eventPictureSize);
}
void NewEventViewController::showCategoryPicker()
{
    categoryPicker->setDelegate(this);
    categoryPicker->setDataSource(this);
    categoryTextView->setInputView(categoryPicker);
    categoryTextView->setInputAccessoryView(makePickerToolbar(
        PickerToolbar::newEvent(), {screenAction(*this, &NewEventViewController::saveCategoryPicker), {}}));
}

void NewEventViewController::saveCategoryPicker() { categoryTextView->resignFirstResponder(); }

std::optional<std::string> NewEventViewController::titleForRow(kit::PickerView&, int row, int)
{
    return Category::shownName(categories.categories().at(static_cast<std::size_t>(row)));
}

void NewEventViewController::didSelectRow(kit::PickerView&, int row, int)
{
    // Uses the same shown name as titleForRow, the form that draft expects when it looks up the
    // stored name.
    categoryTextView->setText(Category::shownName(categories.categories().at(static_cast<std::size_t>(row))));
}

void NewEventViewController::datePickerEditing(kit::TextField& dateField)
{
    m_datePicker = installDatePicker(dateField, DatePickerSettings::newEventDate(),
                                     {screenAction(*this, &NewEventViewController::saveDatePicker), {},
                                      screenAction(*this, &NewEventViewController::datePickerValueChanged)});
}

void NewEventViewController::datePickerValueChanged()
{
    // The picker is held weakly, and once it is gone the text stays as it is. datePicker is the
    // text field, not the picker; its text is what infoCompleted and draft parse back into a date.
    if (auto picker = m_datePicker.lock())
        datePicker->setText(eventDateText(picker->date()));
}

void NewEventViewController::saveDatePicker() { datePicker->resignFirstResponder(); }

// Compares addresses to find the two fields filled by pickers and refuses edits to their
// characters, since their texts must remain readable by storedName and eventDateFromText.
bool NewEventViewController::shouldChangeCharacters(kit::TextField& textField, kit::TextRange, std::string_view)
{
    return &textField != categoryTextView && &textField != datePicker;
}

void NewEventViewController::eventSwitchChanged() { switchTextField->setText(kit::localized("fields", eventSwitch->isOn() ? fieldText::isPrivate : fieldText::isPublic)); }

void NewEventViewController::locationTextFieldEditing()
{
    // The keyboard goes with the form: the place search has its own search bar.
    locationTextField->resignFirstResponder();
    performSegue("fromNewEventToLocation");
}

void NewEventViewController::prepare(kit::Segue& segue, const std::any&)
{
    if (segue.identifier() != "fromNewEventToLocation")
        return;
    auto* search = segue.destinationAs<LocationViewController>();
    if (!search)
        return;
    // The values come from the fields, so the search carries what the person sees now. The current
    // place is not handed over: the search brings back a new one or none.
    if (eventImageView->image())
        search->image = eventImageView->image();
    search->eventTitle = titleTextField->text();
    search->eventDescrip = descriptionTextView->text();
    search->category = categoryTextView->text();
    search->date = datePicker->text();
    search->capacity = capacityTextField->text();
    if (edit) {
        search->edit = edit;
        search->isPrivate = eventSwitch->isOn();
    }
}

// An absent value leaves its field alone, while a present but empty text clears it. The two differ
// for values coming back from the search, which carries empty texts as such.
void NewEventViewController::showSelectedLocation()
{
    if (location)
        locationTextField->setText(location->title);
    if (image)
        eventImageView->setImage(image);
    if (eventTitle)
        titleTextField->setText(*eventTitle);
    if (eventDescrip)
        descriptionTextView->setText(*eventDescrip);
    if (category)
        categoryTextView->setText(*category);
    if (date)
        datePicker->setText(*date);
    if (capacity)
        capacityTextField->setText(*capacity);
}

void NewEventViewController::uploadButton()
{
    auto sheet = kit::AlertController::make(kit::localized("NewEventViewController", "Select image"), "", kit::AlertControllerStyle::actionSheet);
    sheet->addAction(kit::AlertAction::make(kit::localized("NewEventViewController", "Library"), kit::AlertActionStyle::defaultStyle,
                                            screenAction(*this, &NewEventViewController::loadFromLibrary)));
    sheet->addAction(kit::AlertAction::make(kit::localized("NewEventViewController", "Photo"), kit::AlertActionStyle::defaultStyle,
                                            screenAction(*this, &NewEventViewController::takePhoto)));
    sheet->addAction(kit::AlertAction::make(kit::localized("NewEventViewController", "Cancel"), kit::AlertActionStyle::cancel));
    present(sheet, kit::Animated::yes);
}

void NewEventViewController::loadFromLibrary() { presentImagePicker(kit::ImagePickerSourceType::photoLibrary); }

void NewEventViewController::takePhoto()
{
    // Checked at the tap, since the sheet offers this choice on every device.
    if (!kit::ImagePickerController::isSourceTypeAvailable(kit::ImagePickerSourceType::camera)) {
        createAlert(kit::localized("NewEventViewController", "Camera unavailable"), kit::localized("NewEventViewController", "This device has no camera."));
        return;
    }
    presentImagePicker(kit::ImagePickerSourceType::camera);
}

void NewEventViewController::presentImagePicker(kit::ImagePickerSourceType source)
{
    auto picker = std::make_shared<kit::ImagePickerController>();
    picker->setDelegate(this);
    picker->setSourceType(source);
    picker->setAllowsEditing(false);
    present(picker, kit::Animated::yes);
}

void NewEventViewController::imagePickerDidFinishPicking(kit::ImagePickerController& picker,
                                                         const kit::ImagePickerInfo& info)
{
    // Only the photo as it will be uploaded is kept, never the full-size original.
    if (info.originalImage)
        eventImageView->setImage(photoForUpload(info.originalImage));
    // Closes the picker even when no photo came with the answer; the picture shown before then
    // stays.
    picker.dismiss(kit::Animated::yes);
}

void NewEventViewController::textViewDidBeginEditing(kit::TextView& textView)
{
    // Light gray marks the text as placeholder: it is wiped and the colour turned black for
    // typing. Text the person wrote must therefore not be light gray, or the next tap into the
    // view would erase it.
    if (textView.textColor() != kit::Color::lightGray())
        return;
    textView.setText("");
    textView.setTextColor(kit::Color::black());
}

bool NewEventViewController::textViewShouldEndEditing(kit::TextView&)
{
    // Asked while the view is already giving up the keyboard: letting it go is resigning.
    return true;
}

// Editing, the stored photo counts while it is still on its way.
bool NewEventViewController::hasPicture() const
{
    return eventImageView->image() || (edit && edit->record->file(schema::key::image));
}

// Stops at the first problem, so one alert appears at a time: blank fields or no picture, then an
// unreadable date, then the number of places.
bool NewEventViewController::infoCompleted()
{
    bool incomplete = titleTextField->text().empty() || descriptionTextView->text().empty()
        || categoryTextView->text().empty() || locationTextField->text().empty() || datePicker->text().empty()
        || !hasPicture();
    if (incomplete) {
        createAlert(kit::localized("NewEventViewController", "Verificar los datos"), kit::localized("NewEventViewController", "Rellenar todos los datos solicitados"));
        return false;
    }
    if (!eventDateFromText(datePicker->text())) {
        createAlert(kit::localized("NewEventViewController", "Verificar los datos"), kit::localized("NewEventViewController", "The date could not be read. Pick it again."));
        return false;
    }
    // Tests whether the text could be read, not whether it holds a number: a result carrying
    // nullopt passes, and draft hands that nullopt on as the capacity.
    if (auto places = capacityFromText(capacityTextField->text()); !places) {
        createAlert(kit::localized("NewEventViewController", "Verificar los datos"), places.error().message);
        return false;
    }
    return true;
}

// Builds the values to save from the fields. It relies on infoCompleted having passed, since it
// reports nothing itself: an unreadable capacity would simply become nullopt here.
EventDraft NewEventViewController::draft() const
{
    kit::ImagePtr photo = eventImageView->image();
    // An edit uploads a photo only when another one was chosen.
    if (edit && photo == edit->storedPhoto)
        photo = nullptr;
    auto places = capacityFromText(capacityTextField->text());
    return EventDraft{.title = titleTextField->text(), .description = descriptionTextView->text(),
        .category = Category::storedName(categoryTextView->text()), .place = location, .isPrivate = eventSwitch->isOn(),
        .date = eventDateFromText(datePicker->text()), .photo = photo, .capacity = places ? *places : std::nullopt};
}

void NewEventViewController::createButton()
{
    if (m_creating || !infoCompleted())
        return;
    m_creating = true;
    // The screen stays alive until the answer, so that the indicator's stop always comes;
    // after a Cancel the answer is dropped and the form stays as it was (a second Create
    // waits for the first's answer all the same, so that nothing is created twice).
    auto answered = [screen = sharedScreen(*this), ticket = beginWait()](base::Result<void> answer) {
        // Cleared before the ticket is looked at, so the answer to a cancelled wait also makes
        // Create usable again.
        screen->m_creating = false;
        if (!screen->endWait(ticket))
            return;
        if (screen->edit)
            screen->showEditAnswer(answer);
        else
            screen->showCreateAnswer(answer);
    };
    // The edit passes the record itself, which showEditAnswer reads again once the save has
    // succeeded.
    if (edit)
        saveEventChanges(m_recordStore, edit->record, draft(), std::move(answered));
    else
        saveNewEvent(m_recordStore, draft(), std::move(answered));
}

// A failure keeps the form open with its fields untouched, so the person can try again; only a
// success leaves for the main screen.
void NewEventViewController::showCreateAnswer(const base::Result<void>& answer)
{
    if (!answer) {
        createAlert(kit::localized("NewEventViewController", "Create event error"), messageOr(answer.error(), kit::localized("NewEventViewController", "Error has ocurred during create event process")));
        return;
    }
    performSegue("fromNewEventToMain");
}

void NewEventViewController::showEditAnswer(const base::Result<void>& answer)
{
    if (!answer) {
        createAlert(kit::localized("NewEventViewController", "Edit event error"),
            messageOr(answer.error(), kit::localized("NewEventViewController", "The event could not be saved. Try again.")));
        return;
    }
    // The event is shared with other screens, so it takes the new values only after a successful
    // save; a refused one leaves it as they show it.
    updateEventFromRecord(*edit->event, *edit->record);
    // Compares pointers, as draft does. If the stored photo never arrived and none was chosen,
    // both are null and the event's image is left alone.
    if (eventImageView->image() != edit->storedPhoto)
        edit->event->setImage(eventImageView->image());
    performSegue("fromNewEventToOpener");
}
