/*
 * Runs a search form whose fields are written by pickers and read back as text when a search
 * starts. The list pickers share one set of data source and delegate methods, which find the right
 * names and field through the picker's tag. findEvents() turns the fields into a query and waits
 * for the first page; the answer is stored in `events` and `pages`, and prepare() then hands both
 * to the result list. A failure leads to an alert that can start the same path again.
 */
#include "events/discover/MainViewController.h"

#include "app/toolkit/DateConventions.h"
#include "app/toolkit/DatePickerInstallation.h"
#include "app/toolkit/HandOver.h"
#include "app/toolkit/MenuWiring.h"
#include "app/toolkit/PickerToolbar.h"
#include "app/toolkit/ScreenAction.h"
#include "app/toolkit/StatusPanel.h"
#include "events/discover/ResultTableViewController.h"

#include "kit/Localization.h"
#include "kit/AlertController.h"
#include "kit/DatePicker.h"
#include "base/Log.h"
#include "kit/NavigationController.h"
#include "kit/Segue.h"
#include "kit/TextField.h"

MainViewController::MainViewController(store::RecordStore& recordStore) : m_recordStore(recordStore) {}


void MainViewController::viewDidLoad()
{
    ToolkitViewController::viewDidLoad();
    topBottomBorder(*categoryTextField);
    topBottomBorder(*dateTextField);
    // Each tag is set before its picker is installed, because installing makes this screen the
    // data source and namesFor() chooses the list by tag.
    categoryPicker->setTag(categoryPickerTag);
    showCategoryPicker();
    locationPicker->setTag(locationPickerTag);
    showLocationPicker();
    wireToSideMenu(*this, *menuButton);
}

void MainViewController::viewDidAppear(kit::Animated animated)
{
    ToolkitViewController::viewDidAppear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void MainViewController::findButton() { findEvents(); }

void MainViewController::newEventButton() { performSegue("fromMainToNewEvent"); }

// --- Pickers ---

void MainViewController::installListPicker(const std::shared_ptr<kit::PickerView>& picker, kit::TextField& field,
                                           void (MainViewController::*save)(), void (MainViewController::*cancel)())
{
    // Shared by both list pickers: only the field and the two member functions differ. The toolbar
    // takes its actions in the order save, cancel.
    picker->setDelegate(this);
    picker->setDataSource(this);
    field.setInputView(picker);
    field.setInputAccessoryView(
        makePickerToolbar(PickerToolbar::search(), {screenAction(*this, save), screenAction(*this, cancel)}));
}

void MainViewController::showCategoryPicker()
{
    installListPicker(categoryPicker, *categoryTextField, &MainViewController::saveCategoryPicker,
                      &MainViewController::cancelCategoryPicker);
}

void MainViewController::showLocationPicker()
{
    installListPicker(locationPicker, *locationTextField, &MainViewController::saveLocationPicker,
                      &MainViewController::cancelLocationPicker);
}

void MainViewController::dateTextFieldEditing()
{
    m_datePicker = installDatePicker(*dateTextField, DatePickerSettings::searchDate(),
                                     {screenAction(*this, &MainViewController::saveDatePicker),
                                      screenAction(*this, &MainViewController::cancelDatePicker),
                                      screenAction(*this, &MainViewController::datePickerValueChanged)});
}

void MainViewController::datePickerValueChanged()
{
    // The picker is held weakly, so a change that arrives after it is gone leaves the field's text
    // alone.
    if (auto picker = m_datePicker.lock())
        dateTextField->setText(eventDateText(picker->date()));
}

void MainViewController::endEditing(kit::TextField& field, FieldText text)
{
    // Clearing changes only the field's text, and search() then leaves that constraint out.
    // Editing ends in both cases.
    if (text == FieldText::clear)
        field.setText("");
    field.resignFirstResponder();
}

// Saving writes nothing itself: didSelectRow() or datePickerValueChanged() has already put the
// text in the field. Pressing "Save" without moving the picker therefore keeps whatever the field
// held before, even if that is nothing.
void MainViewController::saveCategoryPicker() { endEditing(*categoryTextField, FieldText::keep); }
void MainViewController::saveLocationPicker() { endEditing(*locationTextField, FieldText::keep); }
void MainViewController::saveDatePicker() { endEditing(*dateTextField, FieldText::keep); }
void MainViewController::cancelCategoryPicker() { endEditing(*categoryTextField, FieldText::clear); }
void MainViewController::cancelLocationPicker() { endEditing(*locationTextField, FieldText::clear); }
void MainViewController::cancelDatePicker() { endEditing(*dateTextField, FieldText::clear); }

// The row count and the row titles both come from this one list, so they agree for either picker.
const std::vector<std::string>& MainViewController::namesFor(const kit::PickerView& picker) const
{
    return picker.tag() == categoryPickerTag ? categories.categories() : locations.locations();
}

kit::TextField& MainViewController::fieldFor(const kit::PickerView& picker) const
{
    return picker.tag() == categoryPickerTag ? *categoryTextField : *locationTextField;
}

int MainViewController::numberOfComponents(kit::PickerView&) { return 1; }

int MainViewController::numberOfRows(kit::PickerView& picker, int) { return int(namesFor(picker).size()); }

std::optional<std::string> MainViewController::titleForRow(kit::PickerView& picker, int row, int)
{
    const auto& names = namesFor(picker);
    // A row outside the list has no title, and didSelectRow() then writes nothing. With 3 names,
    // rows 0 to 2 pass, while -1 and 3 give nullopt.
    if (row < 0 || std::size_t(row) >= names.size())
        return std::nullopt;
    // Categories are shown under another name than the stored one, and it is this shown name that
    // lands in the field; search() has to turn it back with storedName(). Towns are used unchanged
    // in both directions.
    return picker.tag() == categoryPickerTag ? Category::shownName(names[std::size_t(row)]) : names[std::size_t(row)];
}

void MainViewController::didSelectRow(kit::PickerView& picker, int row, int component)
{
    // Takes the text from titleForRow(), so the field always gets exactly what the chosen row
    // shows.
    if (auto name = titleForRow(picker, row, component))
        fieldFor(picker).setText(*name);
}

// --- Search ---

EventSearch MainViewController::search() const
{
    // An empty field leaves its part of the search at the default, so a form with nothing filled
    // in still makes a valid search.
    EventSearch search;
    if (const std::string& category = categoryTextField->text(); !category.empty())
        search.category = Category::storedName(category);
    if (const std::string& town = locationTextField->text(); !town.empty())
        search.town = town;
    // A date that cannot be read drops only the date constraint; category and town still apply.
    // One that can be read is cast to the tick length of the store's dates.
    if (const std::string& dateText = dateTextField->text(); !dateText.empty()) {
        // Only the picker writes this field, so its text always reads back.
        if (auto date = eventDateFromText(dateText))
            search.from = std::chrono::time_point_cast<store::Date::duration>(*date);
        else
            base::log("Search: the date '" + dateText + "' could not be read; searching without it");
    }
    return search;
}

void MainViewController::findEvents()
{
    // The fields are read here, once per call. `found` stays local until the answer succeeds, so
    // `pages` keeps pointing at the previous search in the meantime; the callback's copy keeps the
    // new one alive.
    auto found = searchPages(m_recordStore, search());
    // The screen stays alive until the answer, so that the indicator's stop always comes;
    // after a Cancel the answer is dropped and the form stays as it was.
    found->loadMore([screen = sharedScreen(*this), found, ticket = beginWait()](base::Result<std::vector<EventPtr>> answer) {
        // The ticket ties the answer to its own wait. This check comes before the error check so
        // that a cancelled search shows neither an alert nor results.
        if (!screen->endWait(ticket))
            return;
        if (!answer)
            return screen->showSearchFailure(answer.error());
        // The answer must be stored before the segue, since prepare() passes on whatever `events`
        // and `pages` hold at that moment. An answer with no hits takes the same way and opens an
        // empty list.
        screen->takeSearchAnswer(found, std::move(*answer));
        screen->performSegue("fromMainToResult");
    });
}

// The form stays as it was: the person tries again or changes the search.
void MainViewController::showSearchFailure(const base::Error& error)
{
    base::log(error.message);
    auto alert = kit::AlertController::make(kit::localized("MainViewController", searchErrorTitle),
                                            messageOr(error, kit::localized("statusText", statusText::loadFailed)), kit::AlertControllerStyle::alert);
    alert->addAction(kit::AlertAction::make(kit::localized("statusText", statusText::cancel), kit::AlertActionStyle::cancel));
    // Trying again goes through findEvents() from the start, with a new page source and a new wait
    // ticket.
    alert->addAction(kit::AlertAction::make(kit::localized("statusText", statusText::tryAgain), kit::AlertActionStyle::defaultStyle,
                                            screenAction(*this, &MainViewController::findEvents)));
    present(alert, kit::Animated::yes);
}

void MainViewController::takeSearchAnswer(std::shared_ptr<EventPages> search, std::vector<EventPtr> answer)
{
    // The two members change together: `pages` continues the list in `events`, and a mix of two
    // searches would add pages that do not belong to the hits before them.
    events = std::move(answer);
    pages = std::move(search);
}

void MainViewController::prepare(kit::Segue& segue, const std::any&)
{
    // The new-event transition starts from this screen too, so each hand-over names the segue it
    // is meant for.
    handOver(segue, "fromMainToResult", &ResultTableViewController::events, events);
    handOver(segue, "fromMainToResult", &ResultTableViewController::pages, pages);
}
