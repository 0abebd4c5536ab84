#pragma once

// LocationViewController: the place search of the new-event form. While the user types,
// it lists the place suggestions of the platform's completer (title and subtitle, in the
// completer's order); tapping one resolves it into a full place and goes back to a fresh
// form with "fromLocationToNewEvent", handing it the place and every value the form gave.
//
//   auto search = makeLocationScreen(store);        // app/assembly/EventNavigation: with its layout and transitions
//
// The layout comes from app/layouts/LocationLayout (a search bar over the results table). The bar
// takes the keyboard when the screen appears. A text the completer finds nothing for says
// "No places match your search." in place of the rows.
//
// Every change of the search bar's text becomes the completer's whole query fragment,
// also the empty text; the list changes only when the completer reports, and a failed
// completer leaves it as it was. A resolution that fails (no place service, nothing found)
// still goes back, with no place: the form's place field stays empty and its check refuses
// to save. A resolution that comes after the person left the search (the back button) is
// dropped. No busy indicator runs while resolving. Carried values go back unchanged, empty
// texts as empty texts; the title carried is also written to the diagnostic log. So do the
// form's places text and, when the form edits an event, the event and the switch.

#include "events/create/EventEdit.h"

#include "kit/Localization.h"
#include "kit/Image.h"
#include "kit/LocalSearchCompleter.h"
#include "kit/Placemark.h"
#include "kit/SearchBar.h"
#include "kit/TableView.h"
#include "kit/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class LocationViewController : public kit::ViewController,
                               public kit::SearchBarDelegate,
                               public kit::LocalSearchCompleterDelegate,
                               public kit::TableViewDataSource,
                               public kit::TableViewDelegate {
public:
    static constexpr const char* noPlacesText = kit::localizable("LocationViewController", "No places match your search.");

    LocationViewController() = default;

    // State.
    kit::LocalSearchCompleter searchCompleter;
    std::vector<kit::LocalSearchCompletion> searchResults;
    kit::PlacemarkPtr location;
    // Carried from the form.
    kit::ImagePtr image;
    std::optional<std::string> eventTitle;
    std::optional<std::string> eventDescrip;
    std::optional<std::string> category;
    std::optional<std::string> date;
    std::optional<std::string> capacity;
    std::optional<bool> isPrivate;
    EventEditPtr edit;

    // View elements, set by the layout when the view loads; the view tree owns them.
    kit::SearchBar* searchBar = nullptr;
    kit::TableView* searchResultsTableView = nullptr;

    void textDidChange(kit::SearchBar& bar, const std::string& text) override;
    void completerDidUpdateResults(kit::LocalSearchCompleter& completer) override;
    void completerDidFailWithError(kit::LocalSearchCompleter& completer, const base::Error& error) override;

    int numberOfSections(kit::TableView&) override { return 1; }
    int numberOfRows(kit::TableView& table, int section) override;
    kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath indexPath) override;
    void didSelectRow(kit::TableView& table, kit::IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(kit::Animated animated) override;
    void prepare(kit::Segue& segue, const std::any& sender) override;

private:
};
