#include "events/create/NewEventViewController.h"

#include "app/toolkit/DateConventions.h"
#include "app/toolkit/DatePickerInstallation.h"
#include "app/toolkit/PickerToolbar.h"
#include "app/toolkit/ScreenAction.h"
#include "backend/EventOperations.h"
#include "backend/PhotoUpload.h"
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
    showCategoryPicker();
    if (!eventDescrip || !eventDescrip->empty())
        descriptionTextView->setText(eventDescrip.value_or(""));
    setPlaceholder(*descriptionTextView, "Description");
    descriptionTextView->setTextAlignment(kit::TextAlignment::left);
    for (kit::TextField* field : {titleTextField, datePicker, categoryTextView,
                                  static_cast<kit::TextField*>(switchTextField)})
        topBottomBorder(*field);
    hideKeyboardWhenTappingAround();
    showSelectedLocation();
    descriptionTextField->setUserInteractionEnabled(false);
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
    return categories.categories().at(static_cast<std::size_t>(row));
}

void NewEventViewController::didSelectRow(kit::PickerView&, int row, int)
{
    categoryTextView->setText(categories.categories().at(static_cast<std::size_t>(row)));
}

void NewEventViewController::datePickerEditing(kit::TextField& dateField)
{
    m_datePicker = installDatePicker(dateField, DatePickerSettings::newEventDate(),
                                     {screenAction(*this, &NewEventViewController::saveDatePicker), {},
                                      screenAction(*this, &NewEventViewController::datePickerValueChanged)});
}

void NewEventViewController::datePickerValueChanged()
{
    if (auto picker = m_datePicker.lock())
        datePicker->setText(eventDateText(picker->date()));
}

void NewEventViewController::saveDatePicker() { datePicker->resignFirstResponder(); }

bool NewEventViewController::shouldChangeCharacters(kit::TextField& textField, kit::TextRange, std::string_view)
{
    return &textField != categoryTextView && &textField != datePicker;
}

void NewEventViewController::eventSwitchChanged() { switchTextField->setText(eventSwitch->isOn() ? "Private" : "Public"); }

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
    if (eventImageView->image())
        search->image = eventImageView->image();
    search->eventTitle = titleTextField->text();
    search->eventDescrip = descriptionTextView->text();
    search->category = categoryTextView->text();
    search->date = datePicker->text();
}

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
}

void NewEventViewController::uploadButton()
{
    auto sheet = kit::AlertController::make("Select image", "", kit::AlertControllerStyle::actionSheet);
    sheet->addAction(kit::AlertAction::make("Library", kit::AlertActionStyle::defaultStyle,
                                            screenAction(*this, &NewEventViewController::loadFromLibrary)));
    sheet->addAction(kit::AlertAction::make("Photo", kit::AlertActionStyle::defaultStyle,
                                            screenAction(*this, &NewEventViewController::takePhoto)));
    sheet->addAction(kit::AlertAction::make("Cancel", kit::AlertActionStyle::cancel));
    present(sheet, kit::Animated::yes);
}

void NewEventViewController::loadFromLibrary() { presentImagePicker(kit::ImagePickerSourceType::photoLibrary); }

void NewEventViewController::takePhoto()
{
    if (!kit::ImagePickerController::isSourceTypeAvailable(kit::ImagePickerSourceType::camera)) {
        createAlert("Camera unavailable", "This device has no camera.");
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
    picker.dismiss(kit::Animated::yes);
}

void NewEventViewController::textViewDidBeginEditing(kit::TextView& textView)
{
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

bool NewEventViewController::infoCompleted()
{
    bool incomplete = titleTextField->text().empty() || descriptionTextView->text().empty()
        || categoryTextView->text().empty() || locationTextField->text().empty() || datePicker->text().empty()
        || !eventImageView->image();
    if (incomplete) {
        createAlert("Verificar los datos", "Rellenar todos los datos solicitados");
        return false;
    }
    if (!eventDateFromText(datePicker->text())) {
        createAlert("Verificar los datos", "The date could not be read. Pick it again.");
        return false;
    }
    return true;
}

EventDraft NewEventViewController::draft() const
{
    return EventDraft{.title = titleTextField->text(), .description = descriptionTextView->text(),
        .category = categoryTextView->text(), .place = location, .isPrivate = eventSwitch->isOn(),
        .date = eventDateFromText(datePicker->text()), .photo = eventImageView->image()};
}

void NewEventViewController::createButton()
{
    if (m_creating || !infoCompleted())
        return;
    m_creating = true;
    // The screen stays alive until the answer, so that the indicator's stop always comes;
    // after a Cancel the answer is dropped and the form stays as it was (a second Create
    // waits for the first's answer all the same, so that nothing is created twice).
    saveNewEvent(m_recordStore, draft(), [screen = sharedScreen(*this), ticket = beginWait()](base::Result<void> answer) {
        screen->m_creating = false;
        if (!screen->endWait(ticket))
            return;
        screen->showCreateAnswer(answer);
    });
}

void NewEventViewController::showCreateAnswer(const base::Result<void>& answer)
{
    if (!answer) {
        createAlert("Create event error", messageOr(answer.error(), "Error has ocurred during create event process"));
        return;
    }
    performSegue("fromNewEventToMain");
}
