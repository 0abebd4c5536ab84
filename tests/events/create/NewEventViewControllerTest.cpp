/*
 * Drives the new-event form as a person does and checks both the screen and the record store. A
 * test opens or fills the form through the shared fixture, taps create, and then expects either an
 * alert with the form kept or the transition back to the search screen with one stored record.
 * Answers from the store arrive through the run loop, so tests wait for them before reading
 * results. The remaining tests cover the form's fields before any save: the pickers, the toolbars,
 * the placeholder and the borders.
 */
#include "events/EventScreenFixture.h"

#include "app/toolkit/DateConventions.h"
#include "backend/PhotoUpload.h"
#include "kit/DeviceSettings.h"

#include "kit/AlertController.h"
#include "kit/Layer.h"

namespace {

class NewEventViewControllerTest : public EventScreenFixture {};

TEST_F(NewEventViewControllerTest, TheFormLoadsWithItsPickersPlaceholderAndBorders)
{
    auto& form = openForm();
    EXPECT_EQ(form.categoryTextView->inputView(), form.categoryPicker);
    auto& save = toolbarButton(*form.categoryTextView, 0);
    EXPECT_EQ(save.title(), "Save");
    // A cast to a reference throws when the accessory view is no toolbar, so a wrong type fails
    // the test.
    EXPECT_EQ(dynamic_cast<kit::Toolbar&>(*form.categoryTextView->inputAccessoryView()).items().size(), 2u);
    EXPECT_EQ(placeholder(*form.descriptionTextView), "Description");
    EXPECT_FALSE(form.descriptionTextField->isUserInteractionEnabled());
    EXPECT_EQ(form.switchTextField->text(), "Public");
    // `topLine` tells whether the field's second border layer is expected to have a visible size.
    struct Case {
        kit::TextField* field;
        bool topLine;
    };
    for (Case border : {Case{form.titleTextField, true}, Case{form.datePicker, true},
                        Case{form.categoryTextView, true}, Case{form.switchTextField, false}}) {
        SCOPED_TRACE(border.field->accessibilityIdentifier());
        const auto& layers = border.field->layer().sublayers();
        // Every field has both layers, and one without a top line has an empty frame for it. The
        // count is asserted first because layers[1] is read next.
        ASSERT_EQ(layers.size(), 2u);
        EXPECT_EQ(!layers[1]->frame().isEmpty(), border.topLine);
    }
}

// Each round fills in everything but one element: with skip at 2 the title, description, place,
// date and photo are given and the category is left out.
TEST_F(NewEventViewControllerTest, AFormMissingAnyElementShowsVerificarLosDatosAndSavesNothing)
{
    // The order must match the `skip` numbers tested below, since the names serve only to label a
    // failing round.
    const std::vector<const char*> missing = {"title", "description", "category", "place", "date", "picture"};
    for (std::size_t skip = 0; skip < missing.size(); ++skip) {
        SCOPED_TRACE(missing[skip]);
        // Each round starts from a fresh application, and the photo library is set again after the
        // reset so that a photo can be picked.
        kit::Application::shared().reset();
        kit::Application::shared().setPhotoLibrary(std::make_shared<kit::PhotoLibrary>(std::vector{picture}));
        // A pointer, because choosing a place brings up another form and the later steps must go
        // to that one.
        auto* form = &openForm();
        if (skip != 0) {
            ASSERT_TRUE(user.type(*form->titleTextField, "Picnic"));
        }
        if (skip != 1) {
            ASSERT_TRUE(user.type(*form->descriptionTextView, "Bring a blanket"));
        }
        if (skip != 2)
            chooseCategory(*form, 3);
        if (skip != 3)
            form = &choosePlace(*form, "sitges");
        if (skip != 4)
            pickDate(*form, eventDate());
        if (skip != 5)
            pickPhoto(*form);
        tapCreate(*form);
        // Read without waiting: the missing element is noticed in the form itself, before the
        // store is asked.
        auto* alert = user.presentedAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), "Verificar los datos");
        EXPECT_EQ(alert->message(), "Rellenar todos los datos solicitados");
        ASSERT_TRUE(user.chooseAlertAction("OK"));
        EXPECT_EQ(form->activityIndicator(), nullptr);
    }
    // A successful create counts one start, so zero after all six rounds shows that none of them
    // got that far.
    EXPECT_EQ(log.ignoreStarts, 0);
    EXPECT_TRUE(storedEvents().empty());
}

TEST_F(NewEventViewControllerTest, CreatingStoresEveryKeyWithItsTypeAndGoesBackToTheSearchScreen)
{
    auto& form = fillForm("Picnic in Gràcia");
    // Two taps take the switch to "Private" and back, so the stored value must follow its final
    // position.
    ASSERT_TRUE(user.tap(*form.eventSwitch));
    ASSERT_TRUE(user.tap(*form.eventSwitch));
    EXPECT_EQ(form.switchTextField->text(), "Public");
    tapCreate(form);
    ASSERT_TRUE(waitForTransition("fromNewEventToMain"));
    EXPECT_EQ(user.visibleScreen(), origin.get());
    EXPECT_EQ(log.ignoreStarts, 1);
    EXPECT_EQ(log.ignoreEnds, 1);

    auto events = storedEvents();
    ASSERT_EQ(events.size(), 1u);
    const store::Record& event = *events[0];
    EXPECT_EQ(event.text("userId"), recordStore->currentUser()->objectId());
    EXPECT_EQ(event.text("title"), "Picnic in Gràcia");
    EXPECT_EQ(event.text("description"), "Bring a blanket");
    EXPECT_EQ(event.text("category"), "Music");
    EXPECT_EQ(event.text("location"), "Gràcia, Barcelona");
    ASSERT_TRUE(event.number("latitude"));
    EXPECT_NEAR(*event.number("latitude"), 41.40237, 1e-9);
    EXPECT_NEAR(*event.number("longitude"), 2.15641, 1e-9);
    EXPECT_EQ(event.boolean("isPrivate"), false);
    ASSERT_TRUE(event.date("date"));
    auto stored = *event.date("date");
    // The picked date is stored without its seconds, so the expected one is cut to the minute too.
    EXPECT_EQ(stored, std::chrono::floor<std::chrono::minutes>(eventDate()));
    auto file = event.file("image");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->name(), "image.jpg");
    // The optional says whether an answer came and the Result inside it whether the load
    // succeeded, hence the double dereference below.
    std::optional<base::Result<store::StoredFile::Bytes>> bytes;
    recordStore->loadFileData(file, [&](base::Result<store::StoredFile::Bytes> answer) { bytes = std::move(answer); });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return bytes.has_value(); }, 20s));
    ASSERT_TRUE(*bytes);
    // Encodes the same picture again with the upload's own settings, so the stored bytes can be
    // compared exactly.
    auto asUploaded = picture->jpegData(photoQuality, photoChroma);
    ASSERT_TRUE(asUploaded);
    EXPECT_EQ(**bytes, *asUploaded) << "the photo as backend/PhotoUpload makes it";
}

TEST_F(NewEventViewControllerTest, APrivateEventIsStoredSoAndNeverFoundByTheSearch)
{
    auto& form = fillForm("Secret party");
    ASSERT_TRUE(user.tap(*form.eventSwitch));
    EXPECT_EQ(form.switchTextField->text(), "Private");
    tapCreate(form);
    ASSERT_TRUE(waitForTransition("fromNewEventToMain"));
    auto events = storedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->boolean("isPrivate"), true);
    // The event's place is in Barcelona, so only its privacy keeps it out of this search.
    EXPECT_TRUE(foundByTown("Barcelona").empty());
    // Readable and writable by its creator alone, not by everyone as a public event is.
    ASSERT_TRUE(events[0]->accessRights());
    // Comparing the whole set of rights, not one flag, makes any additional grant fail the test.
    store::AccessRights creatorsAlone;
    creatorsAlone.grant(recordStore->currentUser()->objectId(), store::Access::readWrite);
    EXPECT_EQ(*events[0]->accessRights(), creatorsAlone);
}

TEST_F(NewEventViewControllerTest, ADateThatNoLongerReadsBackIsRefusedWithTheFormsAlertAndNothingIsSaved)
{
    // The destructor runs even when an ASSERT returns early, so the changed locale does not reach
    // later tests.
    struct ProcessLocaleAfter {
        ~ProcessLocaleAfter() { kit::DeviceSettings::useProcessDefaults(); }
    } restore;
    ASSERT_TRUE(kit::DeviceSettings::setLocale("ca_ES"));
    auto& form = fillForm("Picnic");
    // The device's language changed since the date was picked: its text reads as no date.
    ASSERT_TRUE(kit::DeviceSettings::setLocale("en_US"));
    // Checks the premise: if the Catalan text could still be read under en_US, the refusal below
    // would not be tested.
    ASSERT_FALSE(eventDateFromText(form.datePicker->text())) << form.datePicker->text();
    tapCreate(form);
    auto* alert = waitForAlert("Verificar los datos");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), std::optional<std::string>("The date could not be read. Pick it again."));
    ASSERT_TRUE(user.chooseAlertAction("OK"));
    settle();
    EXPECT_TRUE(storedEvents().empty());
    EXPECT_EQ(user.visibleScreen(), &form);
}

TEST_F(NewEventViewControllerTest, AFailedSaveShowsTheErrorStopsTheIndicatorAndKeepsTheForm)
{
    auto& form = fillForm("Picnic");
    // Stopped only after the form is filled, so the save is the step that meets the missing
    // server.
    server().stop();
    tapCreate(form);
    expectRefusedSaveKeepsTheForm(form, "Create event error", "Picnic");
    // Typing after the error shows that the form still takes input; the text is appended to
    // "Picnic".
    ASSERT_TRUE(user.type(*form.titleTextField, " again"));
    EXPECT_EQ(form.titleTextField->text(), "Picnic again");
}

TEST_F(NewEventViewControllerTest, TheDatePickerIsNewOnEveryEditAndNeverOffersThePast)
{
    auto& form = openForm();
    // Taken before the picker opens, so a minimum date no earlier than this cannot lie before the
    // moment of opening.
    auto before = Clock::now();
    auto& first = openDatePicker(form);
    EXPECT_EQ(first.datePickerMode(), kit::DatePickerMode::dateAndTime);
    ASSERT_TRUE(first.minimumDate());
    EXPECT_GE(*first.minimumDate(), before);
    EXPECT_FALSE(first.maximumDate());
    EXPECT_TRUE(form.datePicker->text().empty());
    // Closing the picker without turning it must leave the date empty; only a spin writes one.
    ASSERT_TRUE(user.tapBarButton(toolbarButton(*form.datePicker, 0)));
    EXPECT_TRUE(form.datePicker->text().empty());
    auto& second = openDatePicker(form);
    EXPECT_NE(&first, &second);
    ASSERT_TRUE(user.spinDatePicker(second, eventDate()));
    EXPECT_EQ(form.datePicker->text(), eventDateText(eventDate()));
    // Keyboard input is refused, so the text can come only from the picker.
    EXPECT_FALSE(user.type(*form.datePicker, "x"));
}

// Save on an untouched wheel closes the picker and writes no category, so the text must come from
// the wheel settling on a row.
TEST_F(NewEventViewControllerTest, TheCategoryIsWrittenWhenTheWheelSettlesAndSaveOnlyCloses)
{
    auto& form = openForm();
    ASSERT_TRUE(user.beginEditing(*form.categoryTextView));
    ASSERT_TRUE(user.tapBarButton(toolbarButton(*form.categoryTextView, 0)));
    EXPECT_TRUE(form.categoryTextView->text().empty());
    EXPECT_FALSE(form.categoryTextView->isFirstResponder());
    chooseCategory(form, 7);
    EXPECT_EQ(form.categoryTextView->text(), "Healty");
}

}
