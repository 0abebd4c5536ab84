// The canvas's accessible tree on Qt's offscreen platform, read through Qt's own
// accessibility interfaces as the AT-SPI bridge reads them: a long table offers its
// visible rows and counts them all; a secure field hands out bullets and no value; a
// reader's actions are a person's and are refused as theirs are; a turning busy indicator
// says "Busy"; a switch is a check box
// it toggles; an alert hides the screen behind it; the reader's focus and the keyboard's
// move together; a list picker and a date picker are driven by their rows and wheels; the
// interfaces of what has gone are dropped. (Qt's offscreen platform has no accessibility
// bridge to take events to; the events themselves are heard over a real AT-SPI bus in
// ZelvioScreenReaderTest.)

#include "ShellTestSupport.h"

#include "shell/AccessibilityBridge.h"
#include "shell/AccessibleElement.h"

#include "kit/ActivityIndicatorView.h"
#include "kit/AlertController.h"
#include "kit/Button.h"
#include "kit/DatePicker.h"
#include "kit/Label.h"
#include "kit/PickerView.h"
#include "kit/Switch.h"
#include "kit/TableView.h"
#include "kit/TextField.h"
#include "kit/Toolbar.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Serves as both data source and delegate of a table, and records by row number what the table
// reports, so a test can compare it with the row a reader acted on.
class Rows : public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    explicit Rows(int count) : m_count(count) {}
    int numberOfRows(kit::TableView&, int) override { return m_count; }
    kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath indexPath) override
    {
        // Works only after the test has registered a cell under "row". Cells are reused, so the
        // text is set on each call.
        auto cell = table.dequeueReusableCell("row", indexPath);
        cell->textLabel()->setText("Event " + std::to_string(indexPath.row));
        return cell;
    }
    void didSelectRow(kit::TableView&, kit::IndexPath indexPath) override { selected.push_back(indexPath.row); }
    std::vector<kit::TableViewRowActionPtr> editActionsForRow(kit::TableView&, kit::IndexPath) override
    {
        // The title "Delete" is also the name under which the reader finds this action. The
        // handler records the row it is given instead of removing it, so the row count stays as it
        // was.
        return {kit::TableViewRowAction::make(kit::TableViewRowActionStyle::normal, "Delete",
                                              [this](kit::TableViewRowAction&, kit::IndexPath row) { deleted.push_back(row.row); })};
    }
    std::vector<int> selected;
    std::vector<int> deleted;

private:
    int m_count;
};

// One wheel of four towns. Rows are indexes into names, so "Reus" is row 2, and chosen keeps every
// selection in order.
class Towns : public kit::PickerViewDataSource, public kit::PickerViewDelegate {
public:
    int numberOfComponents(kit::PickerView&) override { return 1; }
    int numberOfRows(kit::PickerView&, int) override { return int(names.size()); }
    std::optional<std::string> titleForRow(kit::PickerView&, int row, int) override { return names[std::size_t(row)]; }
    void didSelectRow(kit::PickerView&, int row, int) override { chosen.push_back(row); }
    std::vector<std::string> names{"Girona", "Lleida", "Reus", "Tarragona"};
    std::vector<int> chosen;
};

// WithQt is the first base, so it is set up before the canvas and bridge members are built and
// torn down after they are gone.
class AccessibilityBridgeTest : public shelltest::WithQt, public ::testing::Test {
protected:
    AccessibilityBridgeTest()
    {
        // The application object is shared by the whole process. Resetting it here and in the
        // destructor keeps one test's window and screens from showing up in the next.
        kit::Application::shared().reset();
        screen->setView(root);
        // The title becomes the accessible name of the screen's pane, which the focus checks look
        // for as "Search".
        screen->setTitle("Search");
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        // The same size as root, so the frames the tests use lie within the canvas.
        canvas.resize(375, 667);
    }
    ~AccessibilityBridgeTest() override { kit::Application::shared().reset(); }

    QAccessibleInterface* canvasInterface() { return QAccessible::queryAccessibleInterface(&canvas); }

    // The first node in reading order with `role` and `name`; null when none.
    QAccessibleInterface* find(QAccessible::Role role, const QString& name)
    {
        // Depth first, testing a node before its children and the children by index, which gives
        // reading order. It is a std::function because the lambda has to call itself. Each search
        // walks the tree as it is at that moment, so tests search again after a change.
        std::function<QAccessibleInterface*(QAccessibleInterface*)> search = [&](QAccessibleInterface* node) -> QAccessibleInterface* {
            if (node->role() == role && node->text(QAccessible::Name) == name)
                return node;
            for (int index = 0; index < node->childCount(); ++index) {
                if (QAccessibleInterface* found = search(node->child(index)))
                    return found;
            }
            return nullptr;
        };
        return search(canvasInterface());
    }

    void act(QAccessibleInterface* node, const QString& action)
    {
        // A failed ASSERT leaves only this helper. The test goes on after it, but the failure is
        // recorded and a null node is not dereferenced.
        ASSERT_TRUE(node);
        ASSERT_TRUE(node->actionInterface()) << node->text(QAccessible::Name).toStdString();
        node->actionInterface()->doAction(action);
    }

    // Whether the reader's focus is on the node with `role` and `name`, as the canvas tells.
    bool focusOn(QAccessible::Role role, const QString& name)
    {
        // Asks both sides: the canvas must name the node as its focus child, and the node itself
        // must report that it is focused.
        QAccessibleInterface* focused = canvasInterface()->focusChild();
        return focused && focused->role() == role && focused->text(QAccessible::Name) == name && focused->state().focused;
    }

    // Hands back the pointer with its own type, so a test can create a view, attach it and
    // configure it in one go.
    template<typename View>
    std::shared_ptr<View> add(std::shared_ptr<View> view)
    {
        root->addSubview(view);
        return view;
    }

    std::shared_ptr<kit::Button> addButton(const std::string& title, kit::Rect frame)
    {
        auto button = add(std::make_shared<kit::Button>(frame));
        button->setTitle(title, kit::ControlState::normal);
        // Every press that gets through adds the button's title to pressed, so an empty list means
        // that all presses were refused.
        button->addAction(kit::ControlEvent::touchUpInside, [this, title] { pressed.push_back(title); });
        return button;
    }

    // Bound before the constructor's body calls reset(), so reset() has to leave the same window
    // object in place.
    kit::Window& window = kit::Application::shared().window();
    std::shared_ptr<kit::ViewController> screen = std::make_shared<kit::ViewController>();
    std::shared_ptr<kit::View> root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    // The order of these members matters: the scene takes the window, the canvas takes the scene,
    // and the bridge takes both. They are built in the order declared and destroyed in reverse.
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
    shell::AccessibilityBridge bridge{canvas, scene};
    std::vector<std::string> pressed;
};

TEST_F(AccessibilityBridgeTest, ALongTableOffersItsVisibleRowsCountsThemAllAndScrollsByAPage)
{
    Rows rows(1000);
    auto table = add(std::make_shared<kit::TableView>(kit::Rect(0, 64, 375, 603)));
    table->registerCell("row", [](const std::string& identifier) { return std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::standard, identifier); });
    table->setDataSource(&rows);
    table->setDelegate(&rows);

    // The table has no label, so it is found by an empty name. The number of rows is in its
    // description.
    QAccessibleInterface* list = find(QAccessible::List, "");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->text(QAccessible::Description), "1000 rows");
    // The table is 603 high, so 13 to 15 children correspond to rows of roughly 40 to 46 each.
    EXPECT_GE(list->childCount(), 13);
    EXPECT_LE(list->childCount(), 15) << "only the rows in view, not a thousand";
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), "Event 0");
    EXPECT_EQ(list->child(0)->role(), QAccessible::ListItem);
    // The order is checked as well: the press first, then the row's own actions, then setting the
    // focus.
    EXPECT_EQ(list->child(0)->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), "Delete", QAccessibleActionInterface::setFocusAction()}));

    act(list, QAccessibleActionInterface::scrollDownAction());
    // The scroll takes effect as the run loop turns, so the test lets it run until row 0 has left
    // the view, for at most two seconds.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return find(QAccessible::ListItem, "Event 0") == nullptr; }, 2s));
    // The list's interface is still the same one, but child 0 is now the first row in view, not
    // row 0 of the table.
    QAccessibleInterface* first = list->child(0);
    ASSERT_TRUE(first);
    EXPECT_NE(first->text(QAccessible::Name), "Event 0") << "a page further down";
    EXPECT_EQ(list->text(QAccessible::Description), "1000 rows");

    // Keeps the name as a string: it is what the recorded row numbers are compared with, and what
    // finds the row again for "Delete".
    QString name = first->text(QAccessible::Name);
    act(first, QAccessibleActionInterface::pressAction());
    ASSERT_EQ(rows.selected.size(), 1u);
    EXPECT_EQ("Event " + QString::number(rows.selected[0]), name);
    act(find(QAccessible::ListItem, name), "Delete");
    // The selection was there as soon as the press returned, while the swipe action is given time
    // on the run loop.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !rows.deleted.empty(); }, 2s));
    EXPECT_EQ("Event " + QString::number(rows.deleted[0]), name) << "the row's swipe action, chosen by its name";
}

TEST_F(AccessibilityBridgeTest, ASecureFieldHandsOutBulletsAndNoValueAndTakesTextAsAPersonsPaste)
{
    auto password = add(std::make_shared<kit::TextField>(kit::Rect(20, 100, 335, 40)));
    password->setPlaceholder("Password");
    password->setSecureTextEntry(true);
    auto user = add(std::make_shared<kit::TextField>(kit::Rect(20, 150, 335, 40)));
    user->setPlaceholder("User");

    QAccessibleInterface* secure = find(QAccessible::EditableText, "Password");
    ASSERT_TRUE(secure);
    EXPECT_TRUE(secure->state().passwordEdit);
    ASSERT_TRUE(secure->editableTextInterface());
    // Replacing the empty range 0 to 0 inserts the text, as the field is still empty.
    secure->editableTextInterface()->replaceText(0, 0, "pässwörd");
    EXPECT_EQ(password->text(), "pässwörd") << "the kit holds what was set";
    // The word has 8 characters but 10 bytes in UTF-8, since ä and ö take two each. Eight bullets
    // show that characters are counted, not bytes.
    EXPECT_EQ(secure->textInterface()->text(0, -1), QString(8, QChar(0x2022)));
    EXPECT_EQ(secure->textInterface()->characterCount(), 8);
    // A reader can also ask for the value, so that has to stay empty for the bullets to hide
    // anything.
    EXPECT_EQ(secure->text(QAccessible::Value), "");

    // Offsets are the reader's (UTF-16), the kit's are UTF-8 bytes.
    QAccessibleInterface* plain = find(QAccessible::EditableText, "User");
    plain->editableTextInterface()->replaceText(0, 0, "Ñandú 𝄞 sol");
    EXPECT_EQ(user->text(), "Ñandú 𝄞 sol");
    // In UTF-16 the clef follows six units and is a surrogate pair, so it spans 6 to 8. In the
    // kit's UTF-8 the same character spans bytes 8 to 12, because Ñ and ú take two bytes each and
    // the clef four.
    plain->textInterface()->setSelection(0, 6, 8);
    EXPECT_EQ(plain->textInterface()->text(6, 8), QString::fromUtf8("𝄞"));
    plain->editableTextInterface()->replaceText(6, 8, "la");
    EXPECT_EQ(user->text(), "Ñandú la sol");
    EXPECT_EQ(plain->text(QAccessible::Value), "Ñandú la sol");
    // The caret ends up behind the inserted text: start 6 plus the two letters of "la" is 8.
    EXPECT_EQ(plain->textInterface()->cursorPosition(), 8);
}

TEST_F(AccessibilityBridgeTest, AReadersActionsArePersonsAndAreRefusedAsTheirsAre)
{
    // This local hides the fixture's find(), hence the this-> in the calls below.
    auto find = addButton("Find", kit::Rect(20, 100, 335, 44));
    auto save = addButton("Save", kit::Rect(20, 160, 335, 44));
    save->setEnabled(false);
    auto hidden = addButton("Hidden", kit::Rect(20, 220, 335, 44));
    hidden->setHidden(true);

    EXPECT_TRUE(this->find(QAccessible::Button, "Save")->state().disabled);
    EXPECT_EQ(this->find(QAccessible::Button, "Hidden"), nullptr) << "a hidden view is not offered";
    // A disabled button still has an action interface, or act() would fail here. The press is
    // refused when the action is carried out.
    act(this->find(QAccessible::Button, "Save"), QAccessibleActionInterface::pressAction());
    // Has to be paired with the end call below, since until then the whole screen refuses input.
    kit::Application::shared().beginIgnoringInteractionEvents();
    act(this->find(QAccessible::Button, "Find"), QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(pressed.empty()) << "neither a disabled button nor one on a busy screen takes the press";
    EXPECT_TRUE(canvasInterface()->child(0)->state().busy) << "the screen says it is busy";
    kit::Application::shared().endIgnoringInteractionEvents();
    // The same press on the same button now works, so it was the busy screen that refused it
    // before.
    act(this->find(QAccessible::Button, "Find"), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pressed, std::vector<std::string>{"Find"});
}

TEST_F(AccessibilityBridgeTest, ATurningBusyIndicatorSaysBusyAndGoesWhenItStops)
{
    auto spinner = add(std::make_shared<kit::ActivityIndicatorView>(kit::Rect(162, 308, 50, 50)));
    EXPECT_EQ(find(QAccessible::ProgressBar, "Busy"), nullptr) << "a stopped indicator is hidden and says nothing";
    spinner->startAnimating();
    // No report() is needed for this: the tree is read from the views as they are now, so starting
    // the indicator shows at once.
    QAccessibleInterface* busy = find(QAccessible::ProgressBar, "Busy");
    ASSERT_TRUE(busy);
    EXPECT_TRUE(busy->state().busy);
    spinner->stopAnimating();
    EXPECT_EQ(find(QAccessible::ProgressBar, "Busy"), nullptr);
}

TEST_F(AccessibilityBridgeTest, ASwitchIsACheckBoxThatAReaderToggles)
{
    auto toggle = add(std::make_shared<kit::Switch>(kit::Rect(300, 100, 51, 31)));
    // A switch has no title of its own, so this label is the name by which it is found.
    toggle->setAccessibilityLabel("Private");
    int changes = 0;
    toggle->addAction(kit::ControlEvent::valueChanged, [&] { ++changes; });
    QAccessibleInterface* box = find(QAccessible::CheckBox, "Private");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->state().checkable);
    EXPECT_FALSE(box->state().checked);
    act(box, QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(toggle->isOn());
    // Exactly one change: setting the switch without the event would leave this at 0.
    EXPECT_EQ(changes, 1) << "as a person's flick, it tells the screen";
    EXPECT_TRUE(find(QAccessible::CheckBox, "Private")->state().checked);
}

TEST_F(AccessibilityBridgeTest, AnAlertTakesTheFocusAloneOverTheScreenAndItsActionAnswersIt)
{
    addButton("Find", kit::Rect(20, 100, 335, 44));
    // With no field being edited and no button ringed, the report puts the reader's focus on the
    // screen itself.
    bridge.report();
    EXPECT_TRUE(focusOn(QAccessible::Pane, "Search")) << "the screen is announced";

    auto alert = kit::AlertController::make("Login Error", "Invalid username and password.", kit::AlertControllerStyle::alert);
    bool answered = false;
    alert->addAction(kit::AlertAction::make("OK", kit::AlertActionStyle::defaultStyle, [&] { answered = true; }));
    screen->present(alert, kit::Animated::yes);
    // The alert is presented with an animation, so the run loop has to turn before it counts as
    // presented.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return screen->presentedViewController() == alert.get(); }, 2s));
    // The focus is checked after a fresh report, as the bridge has to notice the alert first.
    bridge.report();
    EXPECT_TRUE(focusOn(QAccessible::AlertMessage, "Login Error"));
    // The alert takes the screen's place in the tree instead of standing beside it, so the canvas
    // has a single child.
    ASSERT_EQ(canvasInterface()->childCount(), 1);
    QAccessibleInterface* shown = canvasInterface()->child(0);
    EXPECT_EQ(shown->role(), QAccessible::AlertMessage);
    EXPECT_EQ(shown->text(QAccessible::Description), "Invalid username and password.");
    EXPECT_TRUE(shown->state().focused);
    EXPECT_EQ(find(QAccessible::Button, "Find"), nullptr) << "the screen behind takes no input";

    act(find(QAccessible::Button, "OK"), QAccessibleActionInterface::pressAction());
    // The alert's handler is waited for on the run loop, and only then is the focus reported
    // again.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return answered; }, 2s));
    bridge.report();
    EXPECT_TRUE(focusOn(QAccessible::Pane, "Search")) << "the focus goes back to the screen";
    EXPECT_TRUE(find(QAccessible::Button, "Find"));
}

TEST_F(AccessibilityBridgeTest, TheReadersFocusAndTheKeyboardMoveTogether)
{
    auto field = add(std::make_shared<kit::TextField>(kit::Rect(20, 100, 335, 40)));
    field->setPlaceholder("Title");
    addButton("Find", kit::Rect(20, 160, 335, 44));
    bridge.report();

    // First direction, from the keyboard to the reader: Tab moves the keyboard's focus, and the
    // report that follows takes the reader's along.
    shelltest::key(canvas, Qt::Key_Tab);
    bridge.report();
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(focusOn(QAccessible::EditableText, "Title")) << "Tab into the field moves the reader there";
    shelltest::key(canvas, Qt::Key_Tab);
    bridge.report();
    EXPECT_TRUE(focusOn(QAccessible::Button, "Find")) << "and on to the ringed button";
    EXPECT_TRUE(find(QAccessible::Button, "Find")->state().focused);

    // The other direction: setting the reader's focus moves the keyboard at once, with no report
    // in between.
    act(find(QAccessible::EditableText, "Title"), QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(field->isEditing()) << "the reader's focus on a field gives it the keyboard";
    act(find(QAccessible::Button, "Find"), QAccessibleActionInterface::setFocusAction());
    EXPECT_FALSE(field->isEditing());
    // Space goes to the canvas and not to the button, so a press recorded here proves that the
    // button was the one ringed.
    shelltest::key(canvas, Qt::Key_Space, " ");
    EXPECT_EQ(pressed, std::vector<std::string>{"Find"}) << "the reader's focus on a button rings it for Space";
}

TEST_F(AccessibilityBridgeTest, AListPickerAndADatePickerAreDrivenByTheirRowsAndWheels)
{
    Towns towns;
    auto picker = std::make_shared<kit::PickerView>();
    picker->setDataSource(&towns);
    picker->setDelegate(&towns);
    auto town = add(std::make_shared<kit::TextField>(kit::Rect(20, 100, 335, 40)));
    town->setPlaceholder("Town");
    // The picker now stands where the keyboard would be, which is what makes the field read-only
    // to a reader.
    town->setInputView(picker);
    auto datePicker = std::make_shared<kit::DatePicker>();
    datePicker->setDatePickerMode(kit::DatePickerMode::date);
    // The month starts at 3 and the year at 2026, the values the wheels are checked against. Noon
    // leaves twelve hours to either side before the day would change.
    datePicker->setDate(std::chrono::sys_days(std::chrono::year(2026) / 3 / 14) + 12h);
    auto date = add(std::make_shared<kit::TextField>(kit::Rect(20, 150, 335, 40)));
    date->setPlaceholder("Date");
    date->setInputView(datePicker);

    QAccessibleInterface* field = find(QAccessible::EditableText, "Town");
    EXPECT_TRUE(field->state().readOnly) << "no keys reach a field a picker stands in for";
    EXPECT_EQ(field->editableTextInterface(), nullptr);
    // Focusing the field brings up its picker, so the list can only be looked for after this.
    act(field, QAccessibleActionInterface::setFocusAction());
    QAccessibleInterface* list = find(QAccessible::List, "Town");
    ASSERT_TRUE(list) << "the picker in the keyboard's place, named for its field";
    EXPECT_EQ(list->childCount(), 4);
    // The first town is selected before anyone has chosen, and chosen is still empty, as the
    // single entry checked below shows.
    EXPECT_TRUE(list->child(0)->state().selected);
    act(find(QAccessible::ListItem, "Reus"), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(towns.chosen, std::vector<int>{2});
    EXPECT_TRUE(find(QAccessible::ListItem, "Reus")->state().selected);

    // Moving to the other field swaps the list for the date wheels.
    act(find(QAccessible::EditableText, "Date"), QAccessibleActionInterface::setFocusAction());
    QAccessibleInterface* year = find(QAccessible::SpinBox, "Year");
    ASSERT_TRUE(year);
    ASSERT_TRUE(year->valueInterface());
    EXPECT_EQ(year->valueInterface()->currentValue().toInt(), 2026);
    year->valueInterface()->setCurrentValue(2028);
    // The date is a point in time, so it is cut down to whole days before the year can be taken
    // from it.
    EXPECT_EQ(std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(datePicker->date())).year(), std::chrono::year(2028));
    QAccessibleInterface* month = find(QAccessible::SpinBox, "Month");
    act(month, QAccessibleActionInterface::increaseAction());
    // One step up from March gives 4. The wheel is looked up again so that the value comes from
    // the current tree.
    EXPECT_EQ(find(QAccessible::SpinBox, "Month")->valueInterface()->currentValue().toInt(), 4);
    EXPECT_FALSE(find(QAccessible::SpinBox, "Month")->text(QAccessible::Value).isEmpty()) << "the month as the wheel shows it";
}

TEST_F(AccessibilityBridgeTest, TheInterfaceOfAViewThatHasGoneIsDroppedAndANewOneIsMade)
{
    auto join = addButton("Join", kit::Rect(20, 160, 335, 44));
    bridge.report();
    QAccessibleInterface* button = find(QAccessible::Button, "Join");
    ASSERT_TRUE(button);
    // The id is kept because it can still be looked up after the interface has been dropped, when
    // the pointer may no longer be used.
    QAccessible::Id given = QAccessible::uniqueId(button);
    // The join pointer still owns the button, so the view itself lives on. Leaving the tree is
    // what makes its interface invalid.
    join->removeFromSuperview();
    // Takes the very same frame, so an interface matched by position would be wrongly carried over
    // to the new button.
    addButton("Not Join", kit::Rect(20, 160, 335, 44));
    EXPECT_FALSE(button->isValid()) << "no longer valid as soon as its view has left";
    bridge.report();
    // This is the last step for the old interface: it turned invalid when the view left, and the
    // report then removed it from Qt's registry. The button pointer must not be used from here on.
    EXPECT_EQ(QAccessible::accessibleInterface(given), nullptr) << "dropped once reported";
    QAccessibleInterface* made = find(QAccessible::Button, "Not Join");
    ASSERT_TRUE(made);
    // A different id lets a reader tell the new button from the one it knew before.
    EXPECT_NE(QAccessible::uniqueId(made), given);
}

}
