/*
 * Acts on kit screens the way a person does and checks both what happens and what is refused. The
 * fixture shows a form on a navigation stack, a test arranges further views or state, and a
 * UserDriver call then returns a result that is true on success or else carries a reason, which
 * the tests compare as text. Application and the main run loop are shared by the process: ignoring
 * touches holds until as many ends as begins have come, and the effects of an alert or sheet
 * choice may come only once the run loop has run.
 */
#include "ControllerTestSupport.h"

#include "kit/AlertController.h"
#include "kit/Button.h"
#include "kit/ImagePickerController.h"
#include "kit/NavigationController.h"
#include "kit/PanGestureRecognizer.h"
#include "kit/PhotoLibrary.h"
#include "kit/PickerView.h"
#include "kit/RunLoop.h"
#include "kit/SearchBar.h"
#include "kit/TableView.h"
#include "kit/TapGestureRecognizer.h"
#include "kit/TextField.h"
#include "kit/TextView.h"
#include "kit/Toolbar.h"
#include "kit/UserDriver.h"

#include <gmock/gmock.h>

#include <functional>

using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace kit::testing {
namespace {

// A login-like screen: two fields and a button, on a navigation stack.
class FormScreen : public RecordingScreen {
public:
    using RecordingScreen::RecordingScreen;

    // The field and the button exist from construction, before the view loads. They end at y 240,
    // and several tests put their own views from 300 down.
    std::shared_ptr<TextField> userTextField = std::make_shared<TextField>(Rect(20, 100, 335, 40));
    std::shared_ptr<Button> loginButton = std::make_shared<Button>(Rect(20, 200, 335, 40));
    int taps = 0;

protected:
    void viewDidLoad() override
    {
        RecordingScreen::viewDidLoad();
        view().addSubview(userTextField);
        view().addSubview(loginButton);
        // Captures this as a plain pointer: the screen owns the button and the button its action,
        // so a shared pointer here would keep the screen alive for good.
        loginButton->addAction(ControlEvent::touchUpInside, [this] { ++taps; });
    }
};

class UserDriverTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        form = std::make_shared<FormScreen>("Login", journal);
        navigation = std::make_shared<NavigationController>(form);
        // The driver refuses a view that is not in the window, so the stack has to be shown before
        // a test can tap or type.
        show(navigation);
    }

    std::shared_ptr<FormScreen> form;
    std::shared_ptr<NavigationController> navigation;
    UserDriver user;
};

TEST_F(UserDriverTest, TapsAreRefusedWhileTouchesAreIgnoredAndAcceptedAfter)
{
    Application& app = Application::shared();
    app.beginIgnoringInteractionEvents();
    app.beginIgnoringInteractionEvents();
    // Begins and ends are counted: two begins less one end leave one, so touches are still ignored
    // at the tap.
    app.endIgnoringInteractionEvents();
    auto refused = user.tap(*form->loginButton);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().reason, "ignoring_touches");
    EXPECT_EQ(form->taps, 0);

    app.endIgnoringInteractionEvents();
    ASSERT_TRUE(user.tap(*form->loginButton));
    EXPECT_EQ(form->taps, 1);
}

TEST_F(UserDriverTest, AWayOutTakesTapsWhileTouchesAreIgnoredAndStopsBeingOneWhenItGoes)
{
    Application& app = Application::shared();
    auto cancel = std::make_shared<Button>(Rect(20, 300, 120, 40));
    int cancelled = 0;
    cancel->addAction(ControlEvent::touchUpInside, [&] { ++cancelled; });
    form->view().addSubview(cancel);
    // Marks the button as a control that still takes taps while touches are ignored. It does not
    // lift the ignoring, as the refused tap on the login button shows.
    app.addWayOut(cancel);
    app.beginIgnoringInteractionEvents();
    EXPECT_EQ(app.latestWayOut(), cancel.get());
    EXPECT_FALSE(user.tap(*form->loginButton)) << "the rest of the screen waits";
    ASSERT_TRUE(user.tap(*cancel));
    EXPECT_EQ(cancelled, 1);

    // No call withdraws the way out. Leaving the view tree is enough, and the application then has
    // none to offer.
    cancel->removeFromSuperview();
    EXPECT_EQ(app.latestWayOut(), nullptr);
    EXPECT_FALSE(app.isWayOut(*cancel)) << "a way out off the screen is none";
    app.endIgnoringInteractionEvents();
}

TEST_F(UserDriverTest, TypingGoesIntoTheFieldAndReturnGivesUpTheKeyboard)
{
    // Typing starts the editing by itself: the field has not been focused before, yet it is first
    // responder afterwards.
    ASSERT_TRUE(user.type(*form->userTextField, "ana"));
    EXPECT_EQ(form->userTextField->text(), "ana");
    EXPECT_TRUE(form->userTextField->isFirstResponder());
    // As in UIKit, an action for this event makes the return key give up the keyboard, so an empty
    // one is enough.
    form->userTextField->addAction(ControlEvent::editingDidEndOnExit, [] {});
    ASSERT_TRUE(user.pressReturn(*form->userTextField));
    EXPECT_FALSE(form->userTextField->isFirstResponder());
    auto again = user.pressReturn(*form->userTextField);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().reason, "notEditing");
}

struct RefusalCase {
    const char* name;
    // Runs on a screen that would accept typing and spoils one thing about it. It gets the stack
    // as well as the form, since some cases cover the form rather than change it.
    std::function<void(FormScreen&, NavigationController&)> arrange;
    const char* code;
    // GoogleTest finds this by argument lookup and prints the case by name in a failure instead of
    // the bytes of the struct.
    friend void PrintTo(const RefusalCase& refusalCase, std::ostream* out) { *out << refusalCase.name; }
};

class TypingRefusalTest : public UserDriverTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TypingRefusalTest, APersonCannotTypeThere)
{
    GetParam().arrange(*form, *navigation);
    auto typed = user.type(*form->userTextField, "ana");
    ASSERT_FALSE(typed);
    EXPECT_EQ(typed.error().reason, std::string(GetParam().code));
    EXPECT_EQ(form->userTextField->text(), "");
    EXPECT_FALSE(form->userTextField->isFirstResponder());
}

// The name of a case becomes part of the test's name, so names have to be unique and made of
// letters, digits and underscores. Hiding the field or the view around it gives the same reason.
// Covering the form by a push, a presented screen or an alert shares another reason with taking
// the field out of the window.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypingRefusalTest,
    ::testing::Values(
        RefusalCase{"hiddenField", [](FormScreen& form, NavigationController&) { form.userTextField->setHidden(true); }, "hidden"},
        RefusalCase{"insideHiddenView", [](FormScreen& form, NavigationController&) { form.view().setHidden(true); }, "hidden"},
        RefusalCase{"disabledField", [](FormScreen& form, NavigationController&) { form.userTextField->setEnabled(false); }, "disabled"},
        RefusalCase{"interactionOff", [](FormScreen& form, NavigationController&) { form.userTextField->setUserInteractionEnabled(false); },
                    "not_interactive"},
        RefusalCase{"ignoring_touches", [](FormScreen&, NavigationController&) { Application::shared().beginIgnoringInteractionEvents(); },
                    "ignoring_touches"},
        RefusalCase{"screenBelowTheTop",
                    [](FormScreen&, NavigationController& stack) { stack.pushViewController(std::make_shared<ViewController>(), Animated::no); },
                    "off_screen"},
        RefusalCase{"underAPresentedScreen",
                    [](FormScreen&, NavigationController& stack) { stack.present(std::make_shared<ViewController>(), Animated::no); }, "off_screen"},
        RefusalCase{"underAnAlert",
                    [](FormScreen&, NavigationController& stack) {
                        stack.present(AlertController::make("Login Error", "", AlertControllerStyle::alert), Animated::no);
                    },
                    "off_screen"},
        RefusalCase{"detachedFromTheWindow", [](FormScreen& form, NavigationController&) { form.userTextField->removeFromSuperview(); },
                    "off_screen"}),
    [](const auto& refusalCase) { return std::string(refusalCase.param.name); });

TEST_F(UserDriverTest, AlertActionsAreChosenByTitleAndMissingOnesRefused)
{
    auto missingAlert = user.chooseAlertAction("OK");
    ASSERT_FALSE(missingAlert);
    EXPECT_EQ(missingAlert.error().reason, "no_alert");

    auto alert = AlertController::make("Reset password", "Enter your email address", AlertControllerStyle::alert);
    alert->addTextField();
    bool reset = false;
    alert->addAction(AlertAction::make("Reset password", AlertActionStyle::defaultStyle, [&] { reset = true; }));
    alert->addAction(AlertAction::make("Cancel", AlertActionStyle::cancel));
    // The driver sees the alert straight after this call, although it is presented with animation;
    // the test runs no run loop turn in between.
    form->present(alert, Animated::yes);

    ASSERT_EQ(user.presentedAlert(), alert.get());
    EXPECT_THAT(user.presentedAlert()->actionTitles(), ElementsAre("Reset password", "Cancel"));
    auto lacking = user.chooseAlertAction("Delete");
    ASSERT_FALSE(lacking);
    EXPECT_EQ(lacking.error().reason, "no_such_action");
    // With two arguments the first is the alert's title. The alert shown does have a Cancel, but
    // under another title, so the reason is no_alert and not no_such_action.
    auto wrongAlert = user.chooseAlertAction("Login Error", "Cancel");
    ASSERT_FALSE(wrongAlert);
    EXPECT_EQ(wrongAlert.error().reason, "no_alert");
    auto noField = user.typeIntoAlertField(1, "x");
    ASSERT_FALSE(noField);
    EXPECT_EQ(noField.error().reason, "no_such_field");

    ASSERT_TRUE(user.typeIntoAlertField(0, "ana@example.org"));
    EXPECT_EQ(alert->textFields()[0]->text(), "ana@example.org");
    ASSERT_TRUE(user.chooseAlertAction("Reset password", "Reset password"));
    EXPECT_EQ(user.presentedAlert(), nullptr);
    // The alert has gone by now, but its action may run later on the run loop, so the test waits
    // for it up to two seconds.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return reset; }, 2s));
}

TEST_F(UserDriverTest, PhotosArePickedFromTheLibraryAndTheAbsentCameraRefused)
{
    auto library = std::make_shared<PhotoLibrary>();
    auto photo = Image::solid(64, 48, Color::pureRed());
    library->add(photo);
    Application::shared().setPhotoLibrary(library);

    auto noPicker = user.pickPhoto(0);
    ASSERT_FALSE(noPicker);
    EXPECT_EQ(noPicker.error().reason, "no_picker");

    // Receives the picked image and closes the picker itself. The check that no picker is left
    // after the pick rests on this dismissal.
    struct Keeper : ImagePickerDelegate {
        ImagePtr original;
        void imagePickerDidFinishPicking(ImagePickerController& picker, const ImagePickerInfo& info) override
        {
            original = info.originalImage;
            picker.dismiss(Animated::yes);
        }
    } keeper;
    auto camera = std::make_shared<ImagePickerController>();
    camera->setSourceType(ImagePickerSourceType::camera);
    camera->setDelegate(&keeper);
    form->present(camera, Animated::yes);
    // The picker opens with the camera as its source and only the taking of a photo is refused, so
    // it is cancelled before the next one is presented.
    auto noCamera = user.takePhoto();
    ASSERT_FALSE(noCamera);
    EXPECT_EQ(noCamera.error().reason, "no_camera");
    ASSERT_TRUE(user.cancelImagePicker());
    EXPECT_EQ(user.presentedImagePicker(), nullptr);

    auto picker = std::make_shared<ImagePickerController>();
    picker->setDelegate(&keeper);
    form->present(picker, Animated::yes);
    ASSERT_EQ(user.presentedImagePicker(), picker.get());
    ASSERT_TRUE(user.pickPhoto(0));
    EXPECT_EQ(keeper.original, photo);
    EXPECT_EQ(user.presentedImagePicker(), nullptr);
}

TEST_F(UserDriverTest, BarButtonsAndTheBackButtonWorkOnlyWhileTheBarShowsThem)
{
    auto detail = screen("Detail");
    int maps = 0;
    auto map = BarButtonItem::withTitle("Map", BarButtonItemStyle::done, [&] { ++maps; });
    detail->navigationItem().setRightBarButtonItem(map);
    navigation->pushViewController(detail, Animated::no);

    // The stack is listed from the bottom up, the root screen first.
    EXPECT_THAT(user.navigationStack(), ElementsAre(form.get(), detail.get()));
    EXPECT_EQ(user.visibleScreen(), detail.get());
    ASSERT_TRUE(user.tapBarButton(*map));
    EXPECT_EQ(maps, 1);

    navigation->setNavigationBarHidden(true, Animated::no);
    auto hiddenBar = user.tapBarButton(*map);
    ASSERT_FALSE(hiddenBar);
    EXPECT_EQ(hiddenBar.error().reason, "off_screen");
    auto hiddenBack = user.tapBack();
    ASSERT_FALSE(hiddenBack);
    EXPECT_EQ(hiddenBack.error().reason, "noBackButton");

    navigation->setNavigationBarHidden(false, Animated::no);
    // Belongs to no navigation item. It would add to maps as well, so the final count of 1 proves
    // that neither this nor the two refused taps on the other button ran an action.
    auto stray = BarButtonItem::withTitle("Stray", BarButtonItemStyle::plain, [&] { ++maps; });
    EXPECT_FALSE(user.tapBarButton(*stray));
    ASSERT_TRUE(user.tapBack());
    EXPECT_EQ(user.visibleScreen(), form.get());
    EXPECT_FALSE(user.tapBarButton(*map)) << "the detail screen has gone";
    EXPECT_EQ(maps, 1);
}

class OneColumn : public PickerViewDataSource, public PickerViewDelegate {
public:
    int numberOfComponents(PickerView&) override { return 1; }
    // Rows 0 to 2 exist: the test below chooses 2, the last, and is refused 7.
    int numberOfRows(PickerView&, int) override { return 3; }
};

TEST_F(UserDriverTest, TheInputViewAndItsToolbarAreReachableOnlyWhileTheirFieldEdits)
{
    OneColumn column;
    auto picker = std::make_shared<PickerView>();
    picker->setDataSource(&column);
    int saves = 0;
    auto save = BarButtonItem::withTitle("Save", BarButtonItemStyle::plain, [&] { ++saves; });
    auto toolbar = std::make_shared<Toolbar>();
    toolbar->setItems({save}, Animated::no);
    form->userTextField->setInputView(picker);
    form->userTextField->setInputAccessoryView(toolbar);

    // The picker and toolbar are already attached to the field, but they can be reached only while
    // it edits, so both calls are refused until beginEditing.
    EXPECT_FALSE(user.selectPickerRow(*picker, 1));
    EXPECT_FALSE(user.tapBarButton(*save));
    ASSERT_TRUE(user.beginEditing(*form->userTextField));
    ASSERT_TRUE(user.selectPickerRow(*picker, 2));
    EXPECT_EQ(picker->selectedRow(0), 2);
    auto noRow = user.selectPickerRow(*picker, 7);
    ASSERT_FALSE(noRow);
    EXPECT_EQ(noRow.error().reason, "noSuchRow");
    ASSERT_TRUE(user.tapBarButton(*save));
    EXPECT_EQ(saves, 1);
}

TEST_F(UserDriverTest, ATapOnTheBackgroundFiresItsRecogniser)
{
    int dismissals = 0;
    form->view().addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++dismissals; }));
    ASSERT_TRUE(user.tapBackground(form->view()));
    EXPECT_EQ(dismissals, 1);
    // A plain view with no recogniser of its own; a tap on it goes up to the one on the form's
    // view and brings the count to 2.
    auto label = std::make_shared<View>(Rect(0, 0, 10, 10));
    form->view().addSubview(label);
    ASSERT_TRUE(user.tap(*label)) << "a tap on a plain view reaches the recogniser above it";
    EXPECT_EQ(dismissals, 2);
    ASSERT_TRUE(user.tap(*form->loginButton)) << "a button keeps its own taps";
    EXPECT_EQ(dismissals, 2);
    EXPECT_EQ(form->taps, 1);
}

TEST_F(UserDriverTest, ADragInStepsReachesThePanRecogniserAboveAndIsRefusedWhereNoPersonCouldDrag)
{
    std::vector<double> seen;
    auto pan = std::make_shared<PanGestureRecognizer>(
        [&](GestureRecognizer& r) { seen.push_back(static_cast<PanGestureRecognizer&>(r).translation().x); });
    form->view().addGestureRecognizer(pan);
    auto inner = std::make_shared<View>(Rect(0, 300, 50, 50));
    inner->setUserInteractionEnabled(false);
    form->view().addSubview(inner);

    EXPECT_EQ(user.movePan(*inner, {10, 0}).error().reason, "notPanning");
    ASSERT_TRUE(user.beginPan(*inner)) << "a view that takes no touches lets the drag through";
    ASSERT_TRUE(user.movePan(*inner, {30, 0}));
    ASSERT_TRUE(user.endPan(*inner, {0, 0}));
    // One entry each for begin, move and end. The end repeats 30, so the zero point passed to
    // endPan does not reset the translation.
    EXPECT_THAT(seen, ElementsAre(0, 30, 30));

    inner->setHidden(true);
    EXPECT_EQ(user.beginPan(*inner).error().reason, "hidden");
    // Shown again before touches are ignored, so that the next reason cannot come from the hiding.
    inner->setHidden(false);
    Application::shared().beginIgnoringInteractionEvents();
    EXPECT_EQ(user.beginPan(*inner).error().reason, "ignoring_touches");
    Application::shared().endIgnoringInteractionEvents();
    form->view().removeGestureRecognizer(*pan);
    EXPECT_EQ(user.beginPan(*inner).error().reason, "nothing_to_pan");
}

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfRows(TableView&, int) override { return 2; }
    TableViewCellPtr cellForRow(TableView&, IndexPath) override { return std::make_shared<TableViewCell>(); }
    void didSelectRow(TableView&, IndexPath indexPath) override { selected.push_back(indexPath.row); }
    std::vector<TableViewRowActionPtr> editActionsForRow(TableView&, IndexPath) override
    {
        // The action keeps a plain pointer to this object, so a Rows has to outlive the use of the
        // actions it hands out.
        return {TableViewRowAction::make(TableViewRowActionStyle::destructive, "Delete",
                                         [this](TableViewRowAction&, IndexPath indexPath) { deleted.push_back(indexPath.row); })};
    }
    std::vector<int> selected;
    std::vector<int> deleted;
};

TEST_F(UserDriverTest, RowsAreSelectedAndTheirActionsChosenByTitle)
{
    Rows rows;
    auto table = std::make_shared<TableView>(Rect(0, 0, 375, 667));
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    form->view().addSubview(table);

    ASSERT_TRUE(user.selectRow(*table, {0, 1}));
    EXPECT_THAT(rows.selected, ElementsAre(1));
    auto titles = user.rowActionTitles(*table, {0, 0});
    ASSERT_TRUE(titles);
    EXPECT_THAT(*titles, ElementsAre("Delete"));
    auto lacking = user.chooseRowAction(*table, {0, 0}, "Not Join");
    ASSERT_FALSE(lacking);
    EXPECT_EQ(lacking.error().reason, "no_such_action");
    ASSERT_TRUE(user.chooseRowAction(*table, {0, 0}, "Delete"));
    EXPECT_THAT(rows.deleted, ElementsAre(0));
    auto noRefresh = user.pullToRefresh(*table);
    ASSERT_FALSE(noRefresh);
    EXPECT_EQ(noRefresh.error().reason, "noRefreshControl");
}

TEST_F(UserDriverTest, ARowTapUnderATapRecogniserThatCancelsTouchesIsTakenByTheRecogniser)
{
    Rows rows;
    auto table = std::make_shared<TableView>(Rect(0, 0, 375, 667));
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    form->view().addSubview(table);
    int dismissals = 0;
    form->view().addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++dismissals; }));

    // The recogniser on the form's view cancels touches unless told otherwise, so it fires and the
    // row is not selected. The driver reports that as a refusal, although the tap did have an
    // effect.
    auto absorbed = user.selectRow(*table, {0, 0});
    ASSERT_FALSE(absorbed);
    EXPECT_EQ(absorbed.error().reason, "absorbed_by_gesture");
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(rows.selected.empty());

    // With cancelling off, the touch reaches the table as well. The index is that of the
    // recogniser this test added.
    form->view().gestureRecognizers()[0]->setCancelsTouchesInView(false);
    ASSERT_TRUE(user.selectRow(*table, {0, 0}));
    EXPECT_THAT(rows.selected, ElementsAre(0));
}

TEST_F(UserDriverTest, ASearchBarTakesTypingAndTheSearchKeyOnlyWhileShown)
{
    struct Listener : SearchBarDelegate {
        std::vector<std::string> texts;
        int searches = 0;
        void textDidChange(SearchBar&, const std::string& text) override { texts.push_back(text); }
        void searchButtonClicked(SearchBar&) override { ++searches; }
    } listener;
    auto bar = std::make_shared<SearchBar>();
    bar->setDelegate(&listener);
    form->view().addSubview(bar);

    ASSERT_TRUE(user.type(*bar, "Ma"));
    // Text is typed one character at a time, and the delegate hears the whole text after each.
    EXPECT_THAT(listener.texts, ElementsAre("M", "Ma"));
    ASSERT_TRUE(user.pressSearch(*bar));
    EXPECT_EQ(listener.searches, 1);

    bar->resignFirstResponder();
    bar->setHidden(true);
    auto hidden = user.type(*bar, "d");
    ASSERT_FALSE(hidden);
    EXPECT_EQ(hidden.error().reason, "hidden");
    EXPECT_EQ(bar->text(), "Ma");
}

TEST_F(UserDriverTest, BackspaceErasesOneCharacterOfTheEntryBeingEditedOnlyWhileAPersonCouldReachIt)
{
    auto view = std::make_shared<TextView>(Rect(20, 300, 335, 80));
    auto bar = std::make_shared<SearchBar>(Rect(20, 400, 335, 44));
    form->view().addSubview(view);
    form->view().addSubview(bar);
    // The driver is called with a different class for each kind of entry. Wrapping the calls as
    // functions lets one loop put the three through the same steps; the functions refer to the
    // test's locals and are used only within it.
    struct Entry {
        const char* name;
        std::function<base::Result<void>(const std::string&)> type;
        std::function<base::Result<void>()> erase;
        std::function<std::string()> text;
        View& view;
    };
    Entry entries[] = {
        {"field", [&](const std::string& t) { return user.type(*form->userTextField, t); },
         [&] { return user.deleteBackward(*form->userTextField); }, [&] { return form->userTextField->text(); },
         *form->userTextField},
        {"text view", [&](const std::string& t) { return user.type(*view, t); }, [&] { return user.deleteBackward(*view); },
         [&] { return view->text(); }, *view},
        {"search bar", [&](const std::string& t) { return user.type(*bar, t); }, [&] { return user.deleteBackward(*bar); },
         [&] { return bar->text(); }, *bar},
    };
    for (Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        // The second character takes more than one byte in UTF-8, so erasing a single byte would
        // leave a broken character after the a.
        ASSERT_TRUE(entry.type("añ"));
        ASSERT_TRUE(entry.erase());
        EXPECT_EQ(entry.text(), "a") << "one character, however many bytes";

        Application::shared().beginIgnoringInteractionEvents();
        // The result is kept and touches are allowed again before the assertion, because a failed
        // assertion leaves the test at once and would skip the matching end. The hiding below is
        // undone in the same way.
        auto frozen = entry.erase();
        Application::shared().endIgnoringInteractionEvents();
        ASSERT_FALSE(frozen);
        EXPECT_EQ(frozen.error().reason, "ignoring_touches");

        entry.view.setHidden(true);
        auto hidden = entry.erase();
        entry.view.setHidden(false);
        ASSERT_FALSE(hidden);
        EXPECT_EQ(hidden.error().reason, "hidden");

        entry.view.resignFirstResponder();
        auto idle = entry.erase();
        ASSERT_FALSE(idle);
        EXPECT_EQ(idle.error().reason, "notEditing");
        EXPECT_EQ(entry.text(), "a");
    }
}

// Editing calls reach any kind of entry, and each refuses what a person could not do.
TEST_F(UserDriverTest, EditingAtTheCaretWorksInEveryEntryAndIsRefusedWhereAPersonCouldNotEdit)
{
    auto view = std::make_shared<TextView>(Rect(20, 300, 335, 80));
    auto bar = std::make_shared<SearchBar>(Rect(20, 400, 335, 44));
    form->view().addSubview(view);
    form->view().addSubview(bar);
    for (TextInput* entry : std::initializer_list<TextInput*>{form->userTextField.get(), view.get(), bar.get()}) {
        // Unlike type, the paste and caret calls do not start editing, as the notEditing at the
        // end of the loop shows.
        ASSERT_TRUE(user.beginEditing(*entry));
        ASSERT_TRUE(user.paste(*entry, "abc"));
        ASSERT_TRUE(user.moveCaret(*entry, CaretStep::start));
        // From the start, one step with selecting on marks the a of abc. The cut returns it and
        // leaves bc, and one undo brings abc back.
        ASSERT_TRUE(user.moveCaret(*entry, CaretStep::characterForward, Selecting::yes));
        auto cut = user.cut(*entry);
        ASSERT_TRUE(cut);
        EXPECT_EQ(*cut, "a");
        ASSERT_TRUE(user.undo(*entry));
        EXPECT_EQ(entry->editing().text(), "abc");
        ASSERT_TRUE(user.selectAll(*entry));
        // Deletes the whole selection, not one character, so the entry is empty and the copy after
        // it has nothing to take.
        ASSERT_TRUE(user.deleteForward(*entry));
        EXPECT_EQ(entry->editing().text(), "");
        auto nothing = user.copy(*entry);
        ASSERT_FALSE(nothing);
        EXPECT_EQ(nothing.error().reason, "nothing_to_copy");

        entry->textInputView().setHidden(true);
        auto hidden = user.paste(*entry, "x");
        entry->textInputView().setHidden(false);
        ASSERT_FALSE(hidden);
        EXPECT_EQ(hidden.error().reason, "hidden");
        entry->textInputView().resignFirstResponder();
        auto idle = user.placeCaret(*entry, 0);
        ASSERT_FALSE(idle);
        EXPECT_EQ(idle.error().reason, "notEditing");
    }
}

TEST_F(UserDriverTest, TheScreenShownIsFoundThroughContainersAndTheirStacks)
{
    auto container = std::make_shared<FrontContainer>();
    auto search = screen("Main");
    int toggles = 0;
    auto menuButton = BarButtonItem::withTitle("Menu", BarButtonItemStyle::plain, [&] { ++toggles; });
    search->navigationItem().setLeftBarButtonItem(menuButton);
    auto front = std::make_shared<NavigationController>(search);
    container->setFront(front);
    // Replaces the fixture's stack in the window. The fixture still holds the form, so the tap at
    // the end refers to a living button that is merely off the window.
    show(container);

    EXPECT_EQ(user.visibleScreen(), search.get());
    EXPECT_EQ(user.visibleNavigationController(), front.get());
    EXPECT_THAT(user.navigationStack(), ElementsAre(search.get()));
    ASSERT_TRUE(user.tapBarButton(*menuButton));
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(user.tap(*form->loginButton)) << "the old screen has left the window";
}

TEST_F(UserDriverTest, AnActionSheetChoiceCanPresentTheNextScreenOnceTheSheetHasGone)
{
    Application::shared().setPhotoLibrary(std::make_shared<PhotoLibrary>(std::vector<ImagePtr>{Image::solid(8, 8, Color::white())}));
    auto sheet = AlertController::make("Select image", "", AlertControllerStyle::actionSheet);
    // Presents from the form, which is also the screen that presented the sheet, so the picker can
    // come up only once the sheet has gone.
    sheet->addAction(AlertAction::make("Library", AlertActionStyle::defaultStyle, [this] {
        auto picker = std::make_shared<ImagePickerController>();
        picker->setAllowsEditing(true);
        form->present(picker, Animated::yes);
    }));
    sheet->addAction(AlertAction::make("Cancel", AlertActionStyle::cancel));
    form->present(sheet, Animated::yes);

    ASSERT_TRUE(user.chooseAlertAction("Select image", "Library"));
    // The choice can return before the picker is there, and picking at once could then be refused
    // with no_picker.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return user.presentedImagePicker() != nullptr; }, 2s));
    // The rectangle is a 4 by 4 crop within the 8 by 8 image, for which the picker's editing was
    // turned on.
    ASSERT_TRUE(user.pickPhoto(0, Rect(0, 0, 4, 4)));
    EXPECT_EQ(user.visibleScreen(), form.get()) << "with no delegate the picker closes itself";
}

}
}
