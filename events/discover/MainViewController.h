#pragma once

// MainViewController: the search form, the first screen after login and the one the
// new-event form returns to. Three fields pick a category, a town and a date; "Find" asks
// the store for the public events that match and opens the result list with them
// ("fromMainToResult"); "New event" opens the new-event form ("fromMainToNewEvent").
//
//   auto search = makeMainScreen(store);   // app/assembly/Navigation: with its layout and transitions
//
// The layout comes from app/layouts/MainLayout. The screen talks to the RecordStore it was given.
// It sits in front of the side menu (app/assembly/Navigation, "fromLoginToMain" and the menu's
// "Search events" row) and wires its menu button and its drag to it (app/toolkit/MenuWiring).
//
// Fields. None of them shows a keyboard: the category and town fields take a list picker
// (made once, with the screen) and the date field a date picker that is built anew each
// time editing begins, with the moment it is built as its earliest date, so no past date
// can be picked. Each picker has a toolbar with "Save" (the field keeps what the picker
// wrote) and "Cancel" (the field is emptied). A picker writes into its field only when a
// person moves it. The two list pickers share this screen as data source and delegate and
// are told apart by tag: 0 is the category picker, any other tag the town picker.
//
// Search (findEvents). The query on "Event" carries, in this order, only the constraints
// whose field is filled: "category" equal to the category, "location" containing the town
// (letter case significant), "date" at or after the picked minute; then "isPrivate" equal
// to false, and ascending order by "date" (then "objectId", so that the list's later pages
// follow on exactly: backend/EventOperations, searchPages). The store thus never sends
// private events to a searching device, and they cannot crowd public hits out of a page.
// The answer is filtered again (only "isPrivate" present, boolean and false), each hit
// becomes an Event whose photo arrives later, and the first page replaces `events`; the
// result list reads the pages after it as the person scrolls (`pages`), and opens. A
// failed search is logged, keeps the previous `events` and `pages` and opens nothing: the
// alert "Search Error" / the error's message offers "Try again" (the same search) and
// "Cancel". The application ignores touches from the request until its answer, but for
// the wait's "Cancel" (and Escape), which leaves the form as it was and drops the answer.

#include "app/toolkit/FormTextFieldDelegate.h"
#include "backend/EventOperations.h"
#include "app/toolkit/ToolkitViewController.h"

#include "Model/Category.h"
#include "Model/Event.h"
#include "Model/Location.h"

#include "kit/Localization.h"
#include "kit/PickerView.h"

#include "store/client/RecordStore.h"

#include <memory>
#include <vector>

namespace kit {
class BarButtonItem;
class DatePicker;
class TextField;
}

class MainViewController : public ToolkitViewController,
                           public FormTextFieldDelegate,
                           public kit::PickerViewDataSource,
                           public kit::PickerViewDelegate {
public:
    static constexpr int categoryPickerTag = 0;
    static constexpr int locationPickerTag = 1;
    static constexpr const char* searchErrorTitle = kit::localizable("MainViewController", "Search Error");

    explicit MainViewController(store::RecordStore& recordStore = store::RecordStore::shared());

    // The hits of the last search that was answered; handed to the result list.
    std::vector<EventPtr> events;
    // The search that gave `events`, for the pages after them.
    std::shared_ptr<EventPages> pages;
    Category categories;
    Location locations;
    // Created with the screen; the fields show them in place of the keyboard.
    std::shared_ptr<kit::PickerView> categoryPicker = std::make_shared<kit::PickerView>();
    std::shared_ptr<kit::PickerView> locationPicker = std::make_shared<kit::PickerView>();

    // View elements, set by the layout when the view loads; the view tree owns them.
    kit::BarButtonItem* menuButton = nullptr;
    kit::TextField* categoryTextField = nullptr;
    kit::TextField* locationTextField = nullptr;
    kit::TextField* dateTextField = nullptr;

    // Actions.
    void findButton();
    void newEventButton();
    // The date field began editing: a new date picker and toolbar take its keyboard's place.
    void dateTextFieldEditing();
    void showCategoryPicker();
    void showLocationPicker();
    void saveCategoryPicker();
    void saveLocationPicker();
    void saveDatePicker();
    void cancelCategoryPicker();
    void cancelLocationPicker();
    void cancelDatePicker();
    void datePickerValueChanged();
    void findEvents();

    // The list pickers' data source and delegate.
    int numberOfComponents(kit::PickerView& picker) override;
    int numberOfRows(kit::PickerView& picker, int component) override;
    std::optional<std::string> titleForRow(kit::PickerView& picker, int row, int component) override;
    void didSelectRow(kit::PickerView& picker, int row, int component) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(kit::Animated animated) override;
    void prepare(kit::Segue& segue, const std::any& sender) override;

private:
    enum class FieldText { keep, clear };

    const std::vector<std::string>& namesFor(const kit::PickerView& picker) const;
    kit::TextField& fieldFor(const kit::PickerView& picker) const;
    void installListPicker(const std::shared_ptr<kit::PickerView>& picker, kit::TextField& field, void (MainViewController::*save)(),
                           void (MainViewController::*cancel)());
    EventSearch search() const;
    void takeSearchAnswer(std::shared_ptr<EventPages> search, std::vector<EventPtr> answer);
    void showSearchFailure(const base::Error& error);
    static void endEditing(kit::TextField& field, FieldText text);

    store::RecordStore& m_recordStore;
    // The picker of the latest editing of the date field; the field owns it.
    std::weak_ptr<kit::DatePicker> m_datePicker;
};
