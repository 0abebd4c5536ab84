#include "events/EventScreenFixture.h"

#include "support/PhotonServer.h"

#include "kit/PhotonPlaceProvider.h"

#include <algorithm>

namespace {

class LocationViewControllerTest : public EventScreenFixture {};

TEST_F(LocationViewControllerTest, EveryCarriedValueComesBackToAFreshFormWithThePlace)
{
    auto& first = openForm();
    fillTexts(first, "Concert");
    chooseCategory(first, 11);
    pickDate(first, eventDate());
    pickPhoto(first);
    // Turned to Private on purpose: the fresh form's Public further down then proves a reset and
    // not a switch nobody touched.
    ASSERT_TRUE(user.tap(*first.eventSwitch));
    EXPECT_EQ(first.switchTextField->text(), "Private");
    // Copied now, because the first form is replaced once a place is chosen.
    auto shownDate = first.datePicker->text();

    auto& back = choosePlace(first, "raval");
    // Compares addresses and reads nothing from the first form, which has left the screen by now.
    EXPECT_NE(&back, &first);
    EXPECT_EQ(back.titleTextField->text(), "Concert");
    EXPECT_EQ(back.descriptionTextView->text(), "Bring a blanket");
    EXPECT_EQ(back.categoryTextView->text(), "Music");
    EXPECT_EQ(back.datePicker->text(), shownDate);
    // Compares image handles, so the very same picture object has to travel through the search,
    // not a copy of it.
    EXPECT_EQ(back.eventImageView->image(), picture);
    EXPECT_EQ(back.locationTextField->text(), "el Raval, Barcelona");
    ASSERT_NE(back.location, nullptr);
    EXPECT_NEAR(back.location->coordinate.latitude, 41.38042, 1e-9);
    // The switch is not carried: it starts again as the layout has it.
    EXPECT_FALSE(back.eventSwitch->isOn());
    EXPECT_EQ(back.switchTextField->text(), "Public");
    // The fresh form took the place of the first one and of the search.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    // A description came back: no placeholder, and the delegate stays the layout's.
    EXPECT_EQ(placeholderLabel(*back.descriptionTextView), nullptr);
    EXPECT_EQ(back.descriptionTextView->delegate(), static_cast<kit::TextViewDelegate*>(&back));
}

TEST_F(LocationViewControllerTest, EmptyValuesComeBackEmptyAndTheFormShowsThePlaceholder)
{
    auto& first = openForm();
    auto& search = openPlaceSearch(first);
    // An optional holding an empty string differs from an unset one: the search was handed the
    // title, and it was empty. The missing picture arrives as null instead.
    EXPECT_EQ(search.eventTitle, std::optional<std::string>(""));
    EXPECT_EQ(search.eventDescrip, std::optional<std::string>(""));
    EXPECT_EQ(search.image, nullptr);
    typeIntoSearch(search, "Girona");
    EXPECT_EQ(search.searchResults.front().title, "Girona");
    ASSERT_TRUE(user.selectRow(*search.searchResultsTableView, {0, 0}));
    // The chosen place is resolved asynchronously. The wait has to succeed before shownForm, which
    // records a wrong screen as a failure but dereferences the form all the same.
    ASSERT_TRUE(waitForFormAfter(search));
    auto& back = shownForm();
    EXPECT_EQ(back.eventTitle, std::optional<std::string>(""));
    EXPECT_TRUE(back.titleTextField->text().empty());
    EXPECT_EQ(back.locationTextField->text(), "Girona");
    EXPECT_EQ(placeholder(*back.descriptionTextView), "Description");
    // The placeholder made the view its own delegate.
    EXPECT_NE(back.descriptionTextView->delegate(), static_cast<kit::TextViewDelegate*>(&back));
}

TEST_F(LocationViewControllerTest, TheCompleterGetsEveryKeystrokeAndTheListShowsItsLastReport)
{
    auto& search = openPlaceSearch(openForm());
    // Typed one letter at a time, so the fragment can be checked after each key and not just once
    // the whole word is in.
    ASSERT_TRUE(user.type(*search.searchBar, "g"));
    EXPECT_EQ(search.searchCompleter.queryFragment(), "g");
    ASSERT_TRUE(user.type(*search.searchBar, "i"));
    EXPECT_EQ(search.searchCompleter.queryFragment(), "gi");
    // Waits for the search to end without asking for results, unlike typeIntoSearch, so that an
    // empty answer would fail at the next line and not as a timeout.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !search.searchCompleter.isSearching(); }, 20s));
    ASSERT_FALSE(search.searchResults.empty());
    EXPECT_EQ(search.searchResults.front().title, "Girona");
    auto& table = *search.searchResultsTableView;
    // Lays the table out now, so the row's cell can be fetched without waiting for a later pass.
    table.layoutIfNeeded();
    ASSERT_EQ(table.numberOfRows(0), static_cast<int>(search.searchResults.size()));
    auto cell = table.cellForRow({0, 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->style(), kit::TableViewCellStyle::subtitle);
    EXPECT_TRUE(cell->reuseIdentifier().empty());
    EXPECT_EQ(cell->textLabel()->text(), "Girona");
    EXPECT_EQ(cell->detailTextLabel()->text(), search.searchResults.front().subtitle);

    auto before = search.searchResults.size();
    // Two deletions, one for each typed letter, take the query from "gi" to empty.
    ASSERT_TRUE(user.deleteBackward(*search.searchBar));
    ASSERT_TRUE(user.deleteBackward(*search.searchBar));
    EXPECT_EQ(search.searchCompleter.queryFragment(), "");
    // Until the completer reports, the list stays.
    EXPECT_EQ(search.searchResults.size(), before);
    // typeIntoSearch would time out here, since it waits for a non-empty list, and an empty query
    // is expected to end with an empty one.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !search.searchCompleter.isSearching(); }, 20s));
    EXPECT_TRUE(search.searchResults.empty());
}

// With a geocoding service, the place search can fail: suggestions came, then the service
// went away before the chosen one was resolved.
TEST_F(LocationViewControllerTest, AFailedResolutionComesBackWithNoPlaceAndTheFormRefusesToSave)
{
    testsupport::PhotonServer photon;
    // Installed before the form and the search are opened, so the whole search runs against this
    // server.
    kit::Application::shared().setPlaceProvider(std::make_shared<kit::PhotonPlaceProvider>(photon.url()));
    auto& first = openForm();
    fillTexts(first, "Tour");
    chooseCategory(first, 18);
    pickDate(first, eventDate());
    pickPhoto(first);
    auto& search = openPlaceSearch(first);
    typeIntoSearch(search, "sagrada");
    EXPECT_EQ(search.searchResults.front().title, "Basílica de la Sagrada Família");
    // Stopped only after the suggestions are in. Any earlier and typeIntoSearch would time out
    // waiting for them, and the failure under test, resolving the chosen row, would not be
    // reached.
    photon.stop();
    ASSERT_TRUE(user.selectRow(*search.searchResultsTableView, {0, 0}));
    // A failed lookup also ends on a fresh form, so the same wait serves. The title survives the
    // trip; the place stays null and its text empty.
    ASSERT_TRUE(waitForFormAfter(search));
    auto& back = shownForm();
    EXPECT_EQ(back.location, nullptr);
    EXPECT_TRUE(back.locationTextField->text().empty());
    EXPECT_EQ(back.titleTextField->text(), "Tour");
    // Everything but the place was filled in, so the alert can only be about the place.
    tapCreate(back);
    auto* alert = user.presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Verificar los datos");
    // The record store has a server of its own, so this query still gets an answer after the
    // geocoding server has stopped.
    EXPECT_TRUE(storedEvents().empty());
}

TEST_F(LocationViewControllerTest, APlaceFromTheGeocodingServiceIsStoredWithItsAddress)
{
    testsupport::PhotonServer photon;
    kit::Application::shared().setPlaceProvider(std::make_shared<kit::PhotonPlaceProvider>(photon.url()));
    auto& first = openForm();
    fillTexts(first, "Tour");
    chooseCategory(first, 18);
    pickDate(first, eventDate());
    pickPhoto(first);
    auto& back = choosePlace(first, "sagrada fam");
    EXPECT_EQ(back.locationTextField->text(), "Basílica de la Sagrada Família, Carrer de Mallorca 401, Barcelona");
    tapCreate(back);
    // Saving finishes through the run loop; without this wait the query below could run before the
    // event is stored.
    ASSERT_TRUE(waitForTransition("fromNewEventToMain"));
    // Matches because the stored location is the full address, which contains the town, and
    // because the untouched switch leaves the event public.
    auto found = foundByTown("Barcelona");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(*found[0]->number("latitude"), 41.4036299, 1e-9);
}

// A slow service: the letters typed while it is busy with the first one are not each
// asked for; the whole text is, and the list shows its answer.
TEST_F(LocationViewControllerTest, WhileTheServiceIsSlowOnlyTheLatestTextIsAskedFor)
{
    testsupport::PhotonServer photon;
    kit::Application::shared().setPlaceProvider(std::make_shared<kit::PhotonPlaceProvider>(photon.url()));
    auto& search = openPlaceSearch(openForm());
    photon.pause();
    ASSERT_TRUE(user.type(*search.searchBar, "sagrada fam"));
    photon.resume();
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] { return !search.searchCompleter.isSearching() && !search.searchResults.empty(); }, 20s));
    EXPECT_EQ(search.searchResults.front().title, "Basílica de la Sagrada Família");
    auto asked = photon.requests();
    EXPECT_LE(asked.size(), 2u);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "/api?q=sagrada%20fam&limit=15");
}

// The service hangs while a suggestion is resolved, and the person goes back to the form.
// The late answer leaves them there: only the place chosen afterwards comes back.
TEST_F(LocationViewControllerTest, AResolutionAnsweredAfterThePersonWentBackIsDropped)
{
    testsupport::PhotonServer photon;
    kit::Application::shared().setPlaceProvider(std::make_shared<kit::PhotonPlaceProvider>(photon.url()));
    auto& first = openForm();
    fillTexts(first, "Tour");
    auto& search = openPlaceSearch(first);
    typeIntoSearch(search, "sagrada");
    photon.pause();
    ASSERT_TRUE(user.selectRow(*search.searchResultsTableView, {0, 0}));
    ASSERT_TRUE(user.tapBack());
    EXPECT_EQ(user.visibleScreen(), &first);
    photon.resume();
    // Requests are answered in order: once the new search has its list, the late
    // resolution has been answered too.
    auto& back = choosePlace(first, "girona");
    EXPECT_EQ(back.locationTextField->text(), "Carrer Major 12, Girona");
    EXPECT_EQ(std::count(log.transitions.begin(), log.transitions.end(), "fromLocationToNewEvent"), 1);
}

}
