/*
 * Plays a person's touches, typing and choices on the screen as it stands, and answers with a
 * refusal and its reason where a person could not have done it. An action first passes the checks
 * that suit it (canAct, canTouch, canOperate or canEdit), then calls the view's own input method,
 * whose false becomes a refusal. What is on screen is looked up anew for each call, from the key
 * window's top controller and the text field being edited. Typing starts the editing by itself,
 * while erasing, caret moves, selection, clipboard and undo need it under way; a drag in steps
 * goes beginPan, movePan, endPan.
 */
#include "kit/UserDriver.h"

#include "kit/AlertController.h"
#include "kit/Application.h"
#include "kit/BarButtonItem.h"
#include "kit/Button.h"
#include "kit/DatePicker.h"
#include "kit/ImagePickerController.h"
#include "kit/NavigationController.h"
#include "kit/PanGestureRecognizer.h"
#include "kit/PickerView.h"
#include "kit/MapView.h"
#include "kit/SearchBar.h"
#include "kit/Switch.h"
#include "kit/TableView.h"
#include "kit/TapGestureRecognizer.h"
#include "kit/TextField.h"
#include "kit/TextView.h"
#include "kit/Toolbar.h"
#include "kit/Window.h"

#include <algorithm>

namespace kit {

namespace {

// What a person could not do in the screen's present state, and why.
base::Error refusal(std::string reason, std::string message)
{
    // Refusals made here share one error code, so the reason string is what tells them apart.
    return base::Error{base::ErrorCode::failedPrecondition, std::move(reason), std::move(message)};
}

// Nothing when the person's action took effect (`done`); otherwise a refusal.
base::Result<void> refuseUnless(bool done, std::string code, std::string message)
{
    // Callers often pass the action's own call as `done`, so it has already run by the time its
    // answer is looked at.
    if (!done)
        return refusal(std::move(code), std::move(message));
    return {};
}

// Nothing while the text entry is being edited; a "notEditing" refusal naming it otherwise.
base::Result<void> requireEditing(bool editing, const std::string& entry)
{
    return refuseUnless(editing, "notEditing", entry + " is not being edited");
}

// A view counts as being under itself, so a screen's root view can be touched too.
bool isUnder(const View& view, const View& root)
{
    return &view == &root || view.isDescendantOf(root);
}

// The toolbar under `root` (or `root` itself) that shows `item`; null when none.
const Toolbar* toolbarShowing(const View& root, const BarButtonItem& item)
{
    // Items are compared by identity, not by title, so two buttons titled alike are not mistaken
    // for each other. A toolbar without the item is still searched for toolbars inside it.
    if (auto* toolbar = dynamic_cast<const Toolbar*>(&root)) {
        for (const auto& candidate : toolbar->items()) {
            if (candidate.get() == &item)
                return toolbar;
        }
    }
    for (const auto& subview : root.subviews()) {
        if (const Toolbar* found = toolbarShowing(*subview, item))
            return found;
    }
    return nullptr;
}

// The enabled tap recognisers of this one view, in the order it holds them. The pointers are
// borrowed from the view's own list.
std::vector<TapGestureRecognizer*> enabledTapRecognizers(const View& view)
{
    std::vector<TapGestureRecognizer*> recognizers;
    for (const auto& recognizer : view.gestureRecognizers()) {
        auto* tap = dynamic_cast<TapGestureRecognizer*>(recognizer.get());
        if (tap && tap->isEnabled())
            recognizers.push_back(tap);
    }
    return recognizers;
}

}

UserDriver::UserDriver() : m_application(Application::shared()) {}

// Checks ----------------------------------------------------------------------------------

base::Result<void> UserDriver::canAct() const
{
    // Concerns the application as a whole and looks at no view, so it also serves for things that
    // are not views, such as bar buttons, keys and alert actions.
    if (m_application.isIgnoringInteractionEvents())
        return refusal("ignoring_touches", "The application is ignoring touches");
    return {};
}

base::Result<void> UserDriver::canTouch(const View& view) const
{
    // While the application ignores touches, a view that isWayOut() accepts can still be touched.
    // It then has to pass the checks below like the others.
    if (auto acting = canAct(); !acting && !m_application.isWayOut(view))
        return acting;
    if (!view.isVisible())
        return refusal("hidden", "The view is hidden");
    if (!view.acceptsTouches())
        return refusal("not_interactive", "The view does not take touches");
    // Being visible is not enough: a view of a screen covered by a presented one is under none of
    // the current roots and is refused here.
    for (const View* root : screenRoots()) {
        if (isUnder(view, *root))
            return {};
    }
    return refusal("off_screen", "The view is not on the current screen");
}

// The touch checks come first, so a control that is both hidden and disabled is refused as
// "hidden".
base::Result<void> UserDriver::canOperate(const Control& control) const
{
    if (auto touchable = canTouch(control); !touchable)
        return touchable;
    return refuseUnless(control.isEnabled(), "disabled", "The control is disabled");
}

// Null without a key window. Modal screens count: while an alert is presented, the alert is the
// top controller and the screen beneath it is not.
ViewController* UserDriver::topController() const
{
    Window* window = m_application.keyWindow();
    return window ? window->topPresentedViewController() : nullptr;
}

// The trees of views a person can reach now. The status bar is in the list even when there is no
// window. A field's input view and accessory, such as a picker with its toolbar, belong to it only
// while that field is the first responder, so they go out of reach when its editing ends.
std::vector<const View*> UserDriver::screenRoots() const
{
    std::vector<const View*> roots{&m_application.statusBarView()};
    ViewController* top = topController();
    // A screen whose view is not loaded yet is left out, so that checking a touch does not ask for
    // its view.
    if (top && top->isViewLoaded())
        roots.push_back(&top->view());
    if (auto* field = dynamic_cast<TextField*>(View::firstResponder())) {
        if (field->inputView())
            roots.push_back(field->inputView().get());
        if (field->inputAccessoryView())
            roots.push_back(field->inputAccessoryView().get());
    }
    return roots;
}

// Touches ---------------------------------------------------------------------------------

base::Result<void> UserDriver::tap(Control& control)
{
    // Has to come before the general control path: a tap on a field means to start editing, and
    // beginEditing() makes the canOperate() check itself.
    if (auto* field = dynamic_cast<TextField*>(&control))
        return beginEditing(*field);
    if (auto operable = canOperate(control); !operable)
        return operable;
    if (auto* button = dynamic_cast<Button*>(&control)) {
        if (!button->tap())
            return refusal("refused", "The button did not take the tap");
        return {};
    }
    // Goes through toggleByPerson() so that the switch itself turns; sending it the touch event as
    // below would be a different thing.
    if (auto* flick = dynamic_cast<Switch*>(&control)) {
        if (!flick->toggleByPerson())
            return refusal("refused", "The switch did not take the tap");
        return {};
    }
    // Controls of other kinds only get the event sent. That has no answer to check, so the tap
    // counts as done whether or not anything listens.
    control.sendActions(ControlEvent::touchUpInside);
    return {};
}

// Sorts a tap by what the view really is. Controls and text entries have paths with checks of
// their own, so canTouch() is asked here just for plain views, whose tap goes to the nearest
// recogniser at or above them.
base::Result<void> UserDriver::tap(View& view)
{
    if (auto* control = dynamic_cast<Control*>(&view))
        return tap(*control);
    if (auto* textView = dynamic_cast<TextView*>(&view))
        return beginEditing(*textView);
    if (auto* bar = dynamic_cast<SearchBar*>(&view))
        return beginEditing(*bar);
    if (auto touchable = canTouch(view); !touchable)
        return touchable;
    return fireTapRecognizer(view, TapReach::viewAndAncestors);
}

// Unlike tap(), does not climb: a view without an enabled tap recogniser of its own answers
// "nothing_to_tap" even when an ancestor has one.
base::Result<void> UserDriver::tapBackground(View& view)
{
    if (auto touchable = canTouch(view); !touchable)
        return touchable;
    return fireTapRecognizer(view, TapReach::viewOnly);
}

// The nearest view that has enabled tap recognisers takes the tap, and the search ends there even
// if none of them recognises it. With TapReach::viewOnly the loop ends after the first view.
base::Result<void> UserDriver::fireTapRecognizer(View& view, TapReach reach)
{
    bool climb = reach == TapReach::viewAndAncestors;
    for (View* candidate = &view; candidate; candidate = climb ? candidate->superview() : nullptr) {
        auto recognizers = enabledTapRecognizers(*candidate);
        if (recognizers.empty())
            continue;
        bool recognised = false;
        // tap() stands left of the || so that each recogniser gets the tap, even after one has
        // recognised it.
        for (TapGestureRecognizer* recognizer : recognizers)
            recognised = recognizer->tap() || recognised;
        if (!recognised)
            return refusal("refused", "The tap was not recognised");
        return {};
    }
    // A notFound error, not a failed precondition: the view could be touched but there was nothing
    // to receive the tap.
    return base::Error{base::ErrorCode::notFound, "nothing_to_tap", "Nothing on that view responds to a tap"};
}

// Success means that nothing took the tap and the caller may go on. Ancestors with no cancelling
// recogniser are passed over and theirs do not fire here. At the first ancestor that has one, all
// its enabled recognisers fire, and the refusal then says that the tap went there: it had its
// effect, though not on the view.
base::Result<void> UserDriver::tapCancellingRecognizerAbove(View& view)
{
    for (View* ancestor = view.superview(); ancestor; ancestor = ancestor->superview()) {
        auto recognizers = enabledTapRecognizers(*ancestor);
        bool cancels = std::any_of(recognizers.begin(), recognizers.end(),
                                   [](TapGestureRecognizer* recognizer) { return recognizer->cancelsTouchesInView(); });
        if (!cancels)
            continue;
        for (TapGestureRecognizer* recognizer : recognizers)
            (void)recognizer->tap();
        return refusal("absorbed_by_gesture", "A tap recogniser above the view took the tap");
    }
    return {};
}

// A bar button is not a view, so canTouch() cannot judge it. It must be shown either by the
// visible navigation bar, through the top screen's navigation item, or by a toolbar under one of
// the screen's roots. What press() answers is dropped: success means that the button was pressed.
base::Result<void> UserDriver::tapBarButton(BarButtonItem& item)
{
    if (auto acting = canAct(); !acting)
        return acting;
    bool shown = false;
    if (NavigationController* navigation = visibleNavigationController()) {
        ViewController* top = navigation->topViewController();
        // A hidden navigation bar shows none of its buttons, yet the same item may still be found
        // in a toolbar below.
        shown = !navigation->isNavigationBarHidden() && top && top->navigationItem().contains(item);
    }
    for (const View* root : screenRoots()) {
        if (shown)
            break;
        const Toolbar* toolbar = toolbarShowing(*root, item);
        // A toolbar that takes no touches does not count, and the search goes on with the next
        // root.
        shown = toolbar && toolbar->acceptsTouches();
    }
    if (!shown)
        return refusal("off_screen", "No bar on the current screen shows that button");
    if (item.isSpace())
        return refusal("refused", "A space is not a button");
    if (!item.isEnabled())
        return refusal("disabled", "The bar button is disabled");
    (void)item.press();
    return {};
}

// A whole drag in one call, for recognisers on this very view; beginPan() and its companions also
// look above it. The first enabled pan recogniser decides, and a later one is not tried when it
// refuses.
base::Result<void> UserDriver::pan(View& view, Point translation, Point velocity)
{
    if (auto touchable = canTouch(view); !touchable)
        return touchable;
    for (const auto& recognizer : view.gestureRecognizers()) {
        auto* panRecognizer = dynamic_cast<PanGestureRecognizer*>(recognizer.get());
        if (panRecognizer && panRecognizer->isEnabled()) {
            if (!panRecognizer->drag(translation, velocity))
                return refusal("refused", "The drag was not recognised");
            return {};
        }
    }
    return refusal("nothing_to_pan", "Nothing on that view follows a drag");
}

// Maps ------------------------------------------------------------------------------------

base::Result<void> UserDriver::tapMap(MapView& map, Point point)
{
    if (auto touchable = canTouch(map); !touchable)
        return touchable;
    map.tapByPerson(point);
    return {};
}

// Taps the map at the centre of the pin's view instead of choosing the annotation directly, so the
// map decides what the point hits. An annotation without a view at present is refused before the
// touch check.
base::Result<void> UserDriver::tapAnnotation(MapView& map, const Annotation& annotation)
{
    AnnotationView* view = map.viewForAnnotation(annotation);
    if (!view)
        return refusal("off_screen", "The map does not show that pin");
    return tapMap(map, view->frame().center());
}

// The map's answer, if it has one, is not looked at: past the touch check the drag counts as done.
// Zooming works alike.
base::Result<void> UserDriver::dragMap(MapView& map, Point translation)
{
    if (auto touchable = canTouch(map); !touchable)
        return touchable;
    map.panByPerson(translation);
    return {};
}

// `factor` and `anchor` are handed on as given; no range is checked here.
base::Result<void> UserDriver::zoomMap(MapView& map, double factor, Point anchor)
{
    if (auto touchable = canTouch(map); !touchable)
        return touchable;
    map.zoomByPerson(factor, anchor);
    return {};
}

// Needs only a question that is pending. It asks neither canAct() nor for a view on the screen, so
// it also works while the application ignores touches.
base::Result<void> UserDriver::answerLocationQuestion(bool allow)
{
    auto& service = m_application.locationService();
    if (!service.isAskingForAuthorization())
        return refusal("no_question", "Nobody asked for the device's position");
    service.answerAuthorizationRequest(allow);
    return {};
}

// Finds the nearest enabled pan recogniser, from the view upwards. If the view holding it cannot
// be touched, that refusal is the answer and the search does not go on higher up.
base::Result<PanGestureRecognizer*> UserDriver::panRecognizerAtOrAbove(View& view) const
{
    if (!view.isVisible())
        return refusal("hidden", "The view is hidden");
    // A view that takes no touches itself (a label) lets the drag through to the view it
    // lies on, so it is the recogniser's view that must be touchable.
    for (View* candidate = &view; candidate; candidate = candidate->superview()) {
        for (const auto& recognizer : candidate->gestureRecognizers()) {
            auto* panRecognizer = dynamic_cast<PanGestureRecognizer*>(recognizer.get());
            if (!panRecognizer || !panRecognizer->isEnabled())
                continue;
            if (auto touchable = canTouch(*candidate); !touchable)
                return touchable.error();
            return panRecognizer;
        }
    }
    return refusal("nothing_to_pan", "Nothing on or above that view follows a drag");
}

// The first step of a drag made in steps. Nothing about the drag is kept here: each step finds its
// recogniser again and the recogniser knows whether it is panning, so all the steps have to name a
// view that leads to the same one.
base::Result<void> UserDriver::beginPan(View& view)
{
    auto recognizer = panRecognizerAtOrAbove(view);
    if (!recognizer)
        return recognizer.error();
    return refuseUnless((*recognizer)->beginPan(), "refused", "The drag was not recognised");
}

// Refused as "notPanning" when the recogniser has no drag under way, for instance without a
// beginPan() before.
base::Result<void> UserDriver::movePan(View& view, Point translation, Point velocity)
{
    auto recognizer = panRecognizerAtOrAbove(view);
    if (!recognizer)
        return recognizer.error();
    return refuseUnless((*recognizer)->movePan(translation, velocity), "notPanning", "No drag is under way there");
}

// The recogniser's view must still be touchable now; if it was hidden during the drag, this
// refuses and endPan() does not reach the recogniser.
base::Result<void> UserDriver::endPan(View& view, Point velocity)
{
    auto recognizer = panRecognizerAtOrAbove(view);
    if (!recognizer)
        return recognizer.error();
    return refuseUnless((*recognizer)->endPan(velocity), "notPanning", "No drag is under way there");
}

// Text ------------------------------------------------------------------------------------

base::Result<void> UserDriver::beginEditing(TextField& field)
{
    if (auto operable = canOperate(field); !operable)
        return operable;
    // A field already being edited is left alone, since another tap() would start again with the
    // caret after the text.
    if (field.isEditing())
        return {};
    return refuseUnless(field.tap(), "refused", "The field did not start editing");
}

// A text view is no Control and has no enabled state to check. Whether it is editable is left to
// tap(), whose no becomes "refused".
base::Result<void> UserDriver::beginEditing(TextView& view)
{
    if (auto touchable = canTouch(view); !touchable)
        return touchable;
    if (view.isEditing())
        return {};
    return refuseUnless(view.tap(), "refused", "The text view did not start editing");
}

// Starts the editing when needed, so no tap has to come first. typeText() treats each code point
// as a keystroke: "abc" puts three questions to the delegate.
base::Result<void> UserDriver::type(TextField& field, const std::string& text)
{
    if (auto editing = beginEditing(field); !editing)
        return editing;
    // Asked again after the start: a field that is no longer being edited by now gets "notEditing"
    // instead of the text.
    if (auto editing = requireEditing(field.isEditing(), "The field"); !editing)
        return editing;
    return refuseUnless(field.typeText(text), "refused", "The field did not take the text");
}

base::Result<void> UserDriver::type(TextView& view, const std::string& text)
{
    if (auto editing = beginEditing(view); !editing)
        return editing;
    if (auto editing = requireEditing(view.isEditing(), "The text view"); !editing)
        return editing;
    return refuseUnless(view.typeText(text), "refused", "The text view did not take the text");
}

// The return key belongs to the keyboard and not to the field, so canAct() is enough and the field
// only has to be in editing. The field's own answer to the key is dropped.
base::Result<void> UserDriver::pressReturn(TextField& field)
{
    if (auto acting = canAct(); !acting)
        return acting;
    if (auto editing = requireEditing(field.isEditing(), "The field"); !editing)
        return editing;
    (void)field.pressReturn();
    return {};
}

// Does not start the editing as type() does: without a caret in the field there is nothing to
// erase from.
base::Result<void> UserDriver::deleteBackward(TextField& field)
{
    if (auto touchable = canTouch(field); !touchable)
        return touchable;
    if (auto editing = requireEditing(field.isEditing(), "The field"); !editing)
        return editing;
    return refuseUnless(field.deleteBackward(), "refused", "The field kept its text");
}

base::Result<void> UserDriver::deleteBackward(TextView& view)
{
    if (auto touchable = canTouch(view); !touchable)
        return touchable;
    if (auto editing = requireEditing(view.isEditing(), "The text view"); !editing)
        return editing;
    return refuseUnless(view.deleteBackward(), "refused", "The text view kept its text");
}

// The common gate of the caret, selection, clipboard, undo and redo calls below. It asks for
// editing but never starts it, so beginEditing() has to come first.
base::Result<void> UserDriver::canEdit(const TextInput& entry) const
{
    if (auto touchable = canTouch(entry.textInputView()); !touchable)
        return touchable;
    return requireEditing(entry.isEditingText(), "The text entry");
}

// Hands the entry to the overload for its real type, which makes the checks that type needs. An
// entry of another kind is refused, even if it could be edited.
base::Result<void> UserDriver::beginEditing(TextInput& entry)
{
    View& view = entry.textInputView();
    if (auto* field = dynamic_cast<TextField*>(&view))
        return beginEditing(*field);
    if (auto* textView = dynamic_cast<TextView*>(&view))
        return beginEditing(*textView);
    if (auto* bar = dynamic_cast<SearchBar*>(&view))
        return beginEditing(*bar);
    return refusal("refused", "The entry does not take the keyboard");
}

base::Result<void> UserDriver::placeCaret(TextInput& entry, std::size_t offset, Selecting selecting)
{
    if (auto editable = canEdit(entry); !editable)
        return editable;
    return refuseUnless(entry.placeCaret(offset, selecting), "refused", "The entry kept its caret");
}

base::Result<void> UserDriver::moveCaret(TextInput& entry, CaretStep step, Selecting selecting)
{
    if (auto editable = canEdit(entry); !editable)
        return editable;
    return refuseUnless(entry.moveCaret(step, selecting), "refused", "The entry kept its caret");
}

// The range counts bytes of UTF-8, not characters: in "é1" the digit is at location 2 with length
// 1.
base::Result<void> UserDriver::select(TextInput& entry, TextRange range)
{
    if (auto editable = canEdit(entry); !editable)
        return editable;
    return refuseUnless(entry.select(range), "refused", "The entry kept its selection");
}

base::Result<void> UserDriver::selectAll(TextInput& entry)
{
    if (auto editable = canEdit(entry); !editable)
        return editable;
    return refuseUnless(entry.selectAll(), "refused", "The entry kept its selection");
}

base::Result<void> UserDriver::deleteForward(TextInput& entry)
{
    if (auto editable = canEdit(entry); !editable)
        return editable;
    return refuseUnless(entry.deleteForward(), "refused", "The entry kept its text");
}

// One change for the whole text, unlike type(): pasting "abc" asks the delegate once and not three
// times. The editing must already be under way.
base::Result<void> UserDriver::paste(TextInput& entry, const std::string& text)
{
    if (auto editable = canEdit(entry); !editable)
        return editable;
    return refuseUnless(entry.paste(text), "refused", "The entry did not take the pasted text");
}

// A secure entry and an empty selection both give none, so they share the reason
// "nothing_to_copy".
base::Result<std::string> UserDriver::copy(TextInput& entry)
{
    if (auto editable = canEdit(entry); !editable)
        return editable.error();
    if (auto copied = entry.copy())
        return *copied;
    return refusal("nothing_to_copy", "Nothing that may be copied is selected");
}

// Hands out the text it took. The reason for none is the same as in copy(), so callers can treat
// the two alike; only the message differs.
base::Result<std::string> UserDriver::cut(TextInput& entry)
{
    if (auto editable = canEdit(entry); !editable)
        return editable.error();
    if (auto taken = entry.cut())
        return *taken;
    return refusal("nothing_to_copy", "Nothing that may be cut is selected");
}

// The step undone may be more than one keystroke or less than all that was typed; the entry's own
// history decides that.
base::Result<void> UserDriver::undo(TextInput& entry)
{
    if (auto editable = canEdit(entry); !editable)
        return editable;
    return refuseUnless(entry.undo(), "nothingToUndo", "There is nothing to undo");
}

base::Result<void> UserDriver::redo(TextInput& entry)
{
    if (auto editable = canEdit(entry); !editable)
        return editable;
    return refuseUnless(entry.redo(), "nothingToRedo", "There is nothing to redo");
}

base::Result<void> UserDriver::beginEditing(SearchBar& bar)
{
    if (auto touchable = canTouch(bar); !touchable)
        return touchable;
    if (bar.isEditing())
        return {};
    return refuseUnless(bar.tap(), "refused", "The search bar did not start editing");
}

// Editing is not asked again as in the field's type(). typeText() refuses by itself when the bar
// is not being edited, which then shows as "refused".
base::Result<void> UserDriver::type(SearchBar& bar, const std::string& text)
{
    if (auto editing = beginEditing(bar); !editing)
        return editing;
    return refuseUnless(bar.typeText(text), "refused", "The search bar did not take the text");
}

// As with the return key, the key is the keyboard's: the bar has to be in editing but is not
// checked for touch, and its answer is dropped.
base::Result<void> UserDriver::pressSearch(SearchBar& bar)
{
    if (auto acting = canAct(); !acting)
        return acting;
    if (auto editing = requireEditing(bar.isEditing(), "The search bar"); !editing)
        return editing;
    (void)bar.pressSearch();
    return {};
}

base::Result<void> UserDriver::deleteBackward(SearchBar& bar)
{
    if (auto touchable = canTouch(bar); !touchable)
        return touchable;
    if (auto editing = requireEditing(bar.isEditing(), "The search bar"); !editing)
        return editing;
    return refuseUnless(bar.deleteBackward(), "refused", "The search bar kept its text");
}

// Pickers ---------------------------------------------------------------------------------

base::Result<void> UserDriver::selectPickerRow(PickerView& picker, int row, int component)
{
    if (auto touchable = canTouch(picker); !touchable)
        return touchable;
    // Whether the row and the component exist is left to the picker. The message names the row
    // alone, also when it was the component that did not fit.
    return refuseUnless(picker.settleOnRow(row, component), "noSuchRow", "The picker has no row " + std::to_string(row));
}

base::Result<void> UserDriver::spinDatePicker(DatePicker& picker, TimePoint date)
{
    // A date picker is a Control, so unlike a PickerView it must be enabled as well as touchable.
    if (auto operable = canOperate(picker); !operable)
        return operable;
    return refuseUnless(picker.spinTo(date), "refused", "The date picker did not turn");
}

// Tables ----------------------------------------------------------------------------------

base::Result<void> UserDriver::selectRow(TableView& table, IndexPath indexPath)
{
    if (auto touchable = canTouch(table); !touchable)
        return touchable;
    // Comes before the row is tapped: a cancelling recogniser above the table, such as one that
    // closes the keyboard, keeps the tap from the row. The recogniser has then run and the row is
    // not selected.
    if (auto absorbed = tapCancellingRecognizerAbove(table); !absorbed)
        return absorbed;
    return refuseUnless(table.tapRow(indexPath), "noSuchRow", "The table has no such row");
}

// Titles in the order the table offers them, the same order in which chooseRowAction() looks for
// one. A row without actions gives an empty list and no refusal.
base::Result<std::vector<std::string>> UserDriver::rowActionTitles(TableView& table, IndexPath indexPath)
{
    if (auto touchable = canTouch(table); !touchable)
        return touchable.error();
    std::vector<std::string> titles;
    for (const auto& action : table.swipeActions(indexPath))
        titles.push_back(action->title());
    return titles;
}

base::Result<void> UserDriver::chooseRowAction(TableView& table, IndexPath indexPath, const std::string& title)
{
    if (auto touchable = canTouch(table); !touchable)
        return touchable;
    // tapSwipeAction() is told a position but no row, so this request for the row's actions has to
    // come right before it.
    auto actions = table.swipeActions(indexPath);
    // Of several actions with the same title the first is taken.
    auto found = std::find_if(actions.begin(), actions.end(), [&](const auto& action) { return action->title() == title; });
    if (found == actions.end())
        return refusal("no_such_action", "The row offers no action titled '" + title + "'");
    // The position counts from 0: the third action found gives 2.
    bool ran = table.tapSwipeAction(std::size_t(found - actions.begin()));
    return refuseUnless(ran, "refused", "The row action did not run");
}

base::Result<void> UserDriver::pullToRefresh(TableView& table)
{
    if (auto touchable = canTouch(table); !touchable)
        return touchable;
    return refuseUnless(table.pullToRefresh(), "noRefreshControl", "The table has no refresh control to pull");
}

// Alerts ----------------------------------------------------------------------------------

base::Result<AlertController*> UserDriver::alertOnTop() const
{
    // Makes no canAct() check; the callers reach one later, through the last chooseAlertAction()
    // or through type(). On success the pointer is not null.
    AlertController* alert = presentedAlert();
    if (!alert)
        return refusal("no_alert", "No alert is shown");
    return alert;
}

base::Result<void> UserDriver::chooseAlertAction(const std::string& actionTitle)
{
    auto alert = alertOnTop();
    if (!alert)
        return alert.error();
    return chooseAlertAction(**alert, actionTitle);
}

// Naming the alert guards against answering a different one that came up in the meantime. The
// title has to match exactly.
base::Result<void> UserDriver::chooseAlertAction(const std::string& alertTitle, const std::string& actionTitle)
{
    auto alert = alertOnTop();
    if (!alert)
        return alert.error();
    if ((*alert)->alertTitle() != alertTitle)
        return refusal("no_alert", "The alert shown is not titled '" + alertTitle + "'");
    return chooseAlertAction(**alert, actionTitle);
}

// The other two overloads end here. The alert may also come from a caller who kept it, so it is
// compared with the top controller: one that is dismissed or covered is refused. An unknown title
// is left to chooseAction(), whose result is passed on.
base::Result<void> UserDriver::chooseAlertAction(AlertController& alert, const std::string& actionTitle)
{
    if (auto acting = canAct(); !acting)
        return acting;
    if (topController() != &alert)
        return refusal("off_screen", "That alert is not on top of the screen");
    return alert.chooseAction(actionTitle);
}

// `index` counts from 0. type() makes the touch and editing checks, so the field needs no tap
// before.
base::Result<void> UserDriver::typeIntoAlertField(std::size_t index, const std::string& text)
{
    auto alert = alertOnTop();
    if (!alert)
        return alert.error();
    const auto& fields = (*alert)->textFields();
    if (index >= fields.size())
        return refusal("no_such_field", "The alert has no text field " + std::to_string(index));
    return type(*fields[index], text);
}

// Image picker ----------------------------------------------------------------------------

base::Result<ImagePickerController*> UserDriver::pickerOnTop() const
{
    // The check is made here once for picking, taking and cancelling, which go straight to the
    // picker afterwards.
    if (auto acting = canAct(); !acting)
        return acting.error();
    ImagePickerController* picker = presentedImagePicker();
    if (!picker)
        return refusal("no_picker", "No image picker is shown");
    return picker;
}

// No photo index or crop is checked here; a refusal by the picker itself is passed on unchanged.
base::Result<void> UserDriver::pickPhoto(std::size_t libraryIndex, std::optional<Rect> crop)
{
    auto picker = pickerOnTop();
    if (!picker)
        return picker.error();
    return (*picker)->pickLibraryItem(libraryIndex, crop);
}

base::Result<void> UserDriver::takePhoto(std::optional<Rect> crop)
{
    auto picker = pickerOnTop();
    if (!picker)
        return picker.error();
    return (*picker)->takePicture(crop);
}

// Succeeds whenever a picker was on top, as cancel() is given no say in the result.
base::Result<void> UserDriver::cancelImagePicker()
{
    auto picker = pickerOnTop();
    if (!picker)
        return picker.error();
    (*picker)->cancel();
    return {};
}

// Navigation ------------------------------------------------------------------------------

base::Result<void> UserDriver::tapBack(NavigationController& navigation)
{
    if (auto acting = canAct(); !acting)
        return acting;
    // Only the innermost stack on screen can be tapped. With one stack nested in another, the
    // outer one is refused here.
    if (&navigation != visibleNavigationController())
        return refusal("off_screen", "That navigation stack is not on screen");
    return refuseUnless(navigation.backButtonPressed(), "noBackButton", "The navigation bar shows no back button");
}

// Looks for the stack before canAct() is asked, so without one the answer is "off_screen" even
// while touches are ignored.
base::Result<void> UserDriver::tapBack()
{
    NavigationController* navigation = visibleNavigationController();
    if (!navigation)
        return refusal("off_screen", "No navigation stack is on screen");
    return tapBack(*navigation);
}

// Readers ---------------------------------------------------------------------------------

AlertController* UserDriver::presentedAlert() const
{
    // Null both when there is no top controller and when it is not an alert, since dynamic_cast
    // turns null into null.
    return dynamic_cast<AlertController*>(topController());
}

ImagePickerController* UserDriver::presentedImagePicker() const
{
    return dynamic_cast<ImagePickerController*>(topController());
}

// Follows shownChild() from the top controller down to the screen that shows no further child,
// through containers and navigation stacks. Null without a key window.
ViewController* UserDriver::visibleScreen() const
{
    ViewController* screen = topController();
    while (screen && screen->shownChild())
        screen = screen->shownChild();
    return screen;
}

// Walks the same chain to its end and keeps the last stack it met, so the innermost wins over
// those around it. Null when there is none.
NavigationController* UserDriver::visibleNavigationController() const
{
    NavigationController* innermost = nullptr;
    for (ViewController* screen = topController(); screen; screen = screen->shownChild()) {
        if (auto* navigation = dynamic_cast<NavigationController*>(screen))
            innermost = navigation;
    }
    return innermost;
}

// The screens in the order the stack holds them, empty when no stack is visible. The pointers do
// not keep the screens alive, so they are for use before the stack changes.
std::vector<ViewController*> UserDriver::navigationStack() const
{
    std::vector<ViewController*> stack;
    if (NavigationController* navigation = visibleNavigationController()) {
        for (const auto& screen : navigation->viewControllers())
            stack.push_back(screen.get());
    }
    return stack;
}

}
