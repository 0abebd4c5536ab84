#pragma once

// UserDriver: a person using the phone. Tests drive screens with it, and the shell turns
// clicks and keys into the same calls.
//
//   kit::UserDriver user;
//   ASSERT_TRUE(user.type(*screen->userTextField, "ana"));
//   ASSERT_TRUE(user.tap(*screen->loginButton));
//   ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return user.presentedAlert(); }, 5s));
//   EXPECT_EQ(user.presentedAlert()->alertTitle(), "Login Error");
//   ASSERT_TRUE(user.chooseAlertAction("OK"));
//
// It refuses, with an Error and without doing anything, what a person could not do:
//   - any input while the application ignores touches ("ignoring_touches"), but a touch on
//     a way out of the freeze (Application::addWayOut: a wait's "Cancel");
//   - touching a view that is hidden ("hidden") or does not take touches
//     ("not_interactive"), or a disabled control ("disabled");
//   - touching a view that is not on the current screen ("off_screen"): the current screen
//     is the view of the topmost presented controller (the window's root when nothing is
//     presented; a navigation stack shows only its top), the status bar, and the input
//     view and accessory of the field being edited;
//   - a bar button that no visible bar shows, a back button that is not shown;
//   - an alert action the shown alert lacks, a photo pick without a picker on screen, a
//     photo from a camera the device does not have;
//   - a tap on a pin that the map does not show, an answer to a location question that
//     nobody asked.
//
// A tap on a view that is not a control goes to the nearest tap recogniser on it or above
// it on the screen. A tap on a table row under such a recogniser that cancels touches is
// taken by the recogniser, as on the platform, and reported as "absorbed_by_gesture".

#include "kit/Geometry.h"
#include "kit/IndexPath.h"
#include "base/Result.h"
#include "kit/TextInput.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class AlertController;
class Annotation;
class MapView;
class Application;
class BarButtonItem;
class Control;
class DatePicker;
class ImagePickerController;
class NavigationController;
class PanGestureRecognizer;
class PickerView;
class SearchBar;
class TableView;
class TextField;
class TextView;
class View;
class ViewController;

class UserDriver {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    UserDriver();
    explicit UserDriver(Application& application) : m_application(application) {}

    // Touches.
    [[nodiscard]] base::Result<void> tap(Control& control);
    [[nodiscard]] base::Result<void> tap(View& view);
    [[nodiscard]] base::Result<void> tap(BarButtonItem& item) { return tapBarButton(item); }
    [[nodiscard]] base::Result<void> tapBarButton(BarButtonItem& item);
    // Fires the tap recognisers of `view` (a tap on its empty background).
    [[nodiscard]] base::Result<void> tapBackground(View& view);
    // A whole drag on `view`, followed by a pan recogniser on that view itself.
    [[nodiscard]] base::Result<void> pan(View& view, Point translation, Point velocity = {});
    // A drag in steps, as a pointer moves: the pan recogniser on `view` or the nearest one
    // above it follows, as a finger on a label drags the screen it lies on. Translations
    // count from where the drag began; movePan and endPan are refused unless one began.
    [[nodiscard]] base::Result<void> beginPan(View& view);
    [[nodiscard]] base::Result<void> movePan(View& view, Point translation, Point velocity = {});
    [[nodiscard]] base::Result<void> endPan(View& view, Point velocity = {});

    // Maps: a tap at a point of the map (on a pin: its callout opens; elsewhere: it
    // closes), a drag by `translation`, a pinch or wheel step by `factor` around `anchor`.
    [[nodiscard]] base::Result<void> tapMap(MapView& map, Point point);
    [[nodiscard]] base::Result<void> tapAnnotation(MapView& map, const Annotation& annotation);
    [[nodiscard]] base::Result<void> dragMap(MapView& map, Point translation);
    [[nodiscard]] base::Result<void> zoomMap(MapView& map, double factor, Point anchor);

    // The system's question whether the app may use the device's position.
    [[nodiscard]] base::Result<void> answerLocationQuestion(bool allow);

    // Text.
    [[nodiscard]] base::Result<void> beginEditing(TextField& field);
    [[nodiscard]] base::Result<void> beginEditing(TextView& view);
    // Taps into the field first when it is not being edited.
    [[nodiscard]] base::Result<void> type(TextField& field, const std::string& text);
    [[nodiscard]] base::Result<void> type(TextView& view, const std::string& text);
    [[nodiscard]] base::Result<void> pressReturn(TextField& field);
    // The backspace key: erases the last character of the entry being edited, which must be
    // on the screen and shown.
    [[nodiscard]] base::Result<void> deleteBackward(TextField& field);
    [[nodiscard]] base::Result<void> deleteBackward(TextView& view);

    // Editing the entry being edited (a text field, text view or search bar, also an
    // alert's field): the entry must be on the screen and shown. copy() and cut() refuse
    // ("nothing_to_copy") when nothing is selected or the entry is secure.
    // Starts editing any kind of entry, as a tap into it does.
    [[nodiscard]] base::Result<void> beginEditing(TextInput& entry);
    [[nodiscard]] base::Result<void> placeCaret(TextInput& entry, std::size_t offset, Selecting selecting = Selecting::no);
    [[nodiscard]] base::Result<void> moveCaret(TextInput& entry, CaretStep step, Selecting selecting = Selecting::no);
    [[nodiscard]] base::Result<void> select(TextInput& entry, TextRange range);
    [[nodiscard]] base::Result<void> selectAll(TextInput& entry);
    [[nodiscard]] base::Result<void> deleteForward(TextInput& entry);
    [[nodiscard]] base::Result<void> paste(TextInput& entry, const std::string& text);
    [[nodiscard]] base::Result<std::string> copy(TextInput& entry);
    [[nodiscard]] base::Result<std::string> cut(TextInput& entry);
    [[nodiscard]] base::Result<void> undo(TextInput& entry);
    [[nodiscard]] base::Result<void> redo(TextInput& entry);

    // Search bars: typing taps into the bar first when it is not being edited.
    [[nodiscard]] base::Result<void> beginEditing(SearchBar& bar);
    [[nodiscard]] base::Result<void> type(SearchBar& bar, const std::string& text);
    [[nodiscard]] base::Result<void> pressSearch(SearchBar& bar);
    [[nodiscard]] base::Result<void> deleteBackward(SearchBar& bar);

    // Pickers.
    [[nodiscard]] base::Result<void> selectPickerRow(PickerView& picker, int row, int component = 0);
    [[nodiscard]] base::Result<void> spinDatePicker(DatePicker& picker, TimePoint date);

    // Tables.
    [[nodiscard]] base::Result<void> selectRow(TableView& table, IndexPath indexPath);
    [[nodiscard]] base::Result<std::vector<std::string>> rowActionTitles(TableView& table, IndexPath indexPath);
    [[nodiscard]] base::Result<void> chooseRowAction(TableView& table, IndexPath indexPath, const std::string& title);
    [[nodiscard]] base::Result<void> pullToRefresh(TableView& table);

    // Alerts and action sheets: the one on top of the screen.
    [[nodiscard]] base::Result<void> chooseAlertAction(const std::string& actionTitle);
    [[nodiscard]] base::Result<void> chooseAlertAction(const std::string& alertTitle, const std::string& actionTitle);
    [[nodiscard]] base::Result<void> chooseAlertAction(AlertController& alert, const std::string& actionTitle);
    [[nodiscard]] base::Result<void> typeIntoAlertField(std::size_t index, const std::string& text);

    // The image picker on top of the screen.
    [[nodiscard]] base::Result<void> pickPhoto(std::size_t libraryIndex, std::optional<Rect> crop = std::nullopt);
    [[nodiscard]] base::Result<void> takePhoto(std::optional<Rect> crop = std::nullopt);
    [[nodiscard]] base::Result<void> cancelImagePicker();

    // The back button of `navigation`, or of the navigation stack on screen.
    [[nodiscard]] base::Result<void> tapBack(NavigationController& navigation);
    [[nodiscard]] base::Result<void> tapBack();

    // What the person sees.
    AlertController* presentedAlert() const;
    ImagePickerController* presentedImagePicker() const;
    // The innermost screen shown: the top presented controller, then down through the
    // children its containers show (a navigation stack's top).
    ViewController* visibleScreen() const;
    // The innermost navigation stack on screen; null when none.
    NavigationController* visibleNavigationController() const;
    std::vector<ViewController*> navigationStack() const;

    // Whether a person could touch `view` now; the reason when not.
    [[nodiscard]] base::Result<void> canTouch(const View& view) const;

private:
    base::Result<void> canAct() const;
    base::Result<void> canOperate(const Control& control) const;
    // Whether `entry` is on the screen, shown and being edited.
    base::Result<void> canEdit(const TextInput& entry) const;
    ViewController* topController() const;
    std::vector<const View*> screenRoots() const;
    base::Result<AlertController*> alertOnTop() const;
    base::Result<ImagePickerController*> pickerOnTop() const;
    // Where a tap looks for a recogniser: on the view only, or also on its ancestors.
    enum class TapReach { viewOnly, viewAndAncestors };
    base::Result<void> fireTapRecognizer(View& view, TapReach reach);
    base::Result<void> tapCancellingRecognizerAbove(View& view);
    base::Result<PanGestureRecognizer*> panRecognizerAtOrAbove(View& view) const;

    Application& m_application;
};

}
