/*
 * Turns typed text into a place and carries the form's values past the search. The text goes to
 * the completer, whose report replaces searchResults and reloads the table; a tapped row indexes
 * that same vector and is resolved by a local search. The answer is stored in location before the
 * segue starts, because prepare reads the members and ignores its sender.
 */
#include "events/create/LocationViewController.h"

#include "app/toolkit/ScreenAction.h"
#include "app/toolkit/StatusPanel.h"

#include "events/create/NewEventViewController.h"

#include "kit/Localization.h"
#include "kit/LocalSearch.h"
#include "base/Log.h"
#include "kit/Segue.h"


void LocationViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    searchCompleter.setDelegate(this);
}

// The person came to type a place: the bar takes the keyboard at once.
void LocationViewController::viewDidAppear(kit::Animated animated)
{
    ViewController::viewDidAppear(animated);
    (void)searchBar->becomeFirstResponder();
}

void LocationViewController::textDidChange(kit::SearchBar&, const std::string& text) { searchCompleter.setQueryFragment(text); }

void LocationViewController::completerDidUpdateResults(kit::LocalSearchCompleter& completer)
{
    searchResults = completer.results();
    searchResultsTableView->reloadData();
    // An empty list counts as a miss only while the bar holds text, so clearing the bar removes
    // the panel instead of showing it.
    bool nothingFound = searchResults.empty() && !searchBar->text().empty();
    searchResultsTableView->setBackgroundView(
        nothingFound ? makeStatusPanel(searchResultsTableView->bounds(), kit::localized("LocationViewController", noPlacesText)) : nullptr);
}

void LocationViewController::completerDidFailWithError(kit::LocalSearchCompleter&, const base::Error&) {}

int LocationViewController::numberOfRows(kit::TableView&, int) { return static_cast<int>(searchResults.size()); }

kit::TableViewCellPtr LocationViewController::cellForRow(kit::TableView&, kit::IndexPath indexPath)
{
    // A new cell every time, without a reuse identifier: rows are few and short-lived.
    auto cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::subtitle);
    // The row is an index into searchResults, so every change of that vector needs a reloadData;
    // at() throws on a row beyond its end.
    const auto& suggestion = searchResults.at(static_cast<std::size_t>(indexPath.row));
    cell->textLabel()->setText(suggestion.title);
    cell->detailTextLabel()->setText(suggestion.subtitle);
    return cell;
}

void LocationViewController::didSelectRow(kit::TableView& table, kit::IndexPath indexPath)
{
    table.deselectRow(indexPath, kit::Animated::yes);
    kit::LocalSearch search(kit::LocalSearchRequest{searchResults.at(static_cast<std::size_t>(indexPath.row))});
    // The answer leads back to a fresh form only from a screen still there: a person who
    // went back meanwhile stays where they went, and nothing is told of a transition.
    search.start([shown = weakScreen(*this)](base::Result<kit::LocalSearchResponse> response) {
        auto screen = shown.lock();
        if (!screen)
            return;
        // A refused search and an empty answer end alike: location is reset, so a place from an
        // earlier tap cannot reach the form.
        if (response && !response->mapItems.empty())
            screen->location = response->mapItems.front().placemark;
        else
            screen->location = nullptr;
        screen->performSegue("fromLocationToNewEvent", screen->location);
    });
}

void LocationViewController::prepare(kit::Segue& segue, const std::any&)
{
    if (segue.identifier() != "fromLocationToNewEvent")
        return;
    auto* form = segue.destinationAs<NewEventViewController>();
    if (!form)
        return;
    if (location)
        form->location = location;
    if (image)
        form->image = image;
    if (eventTitle) {
        form->eventTitle = eventTitle;
        base::log(*eventTitle);
    }
    if (eventDescrip)
        form->eventDescrip = eventDescrip;
    if (category)
        form->category = category;
    if (date)
        form->date = date;
    // These three are assigned even when empty, as the form tests each before using it.
    form->capacity = capacity;
    form->isPrivate = isPrivate;
    form->edit = edit;
}
