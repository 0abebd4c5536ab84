#pragma once

// Scene: everything the phone's screen shows, composed from the kit's state, back to
// front: the root view tree (the window with its root screen and the screens presented
// over it; a test may give any view; a side menu's front screen at the offset the kit
// moved it to, with a shadow at its left edge over the menu), each shown navigation bar over its navigation
// controller's view, alert and action-sheet panels over the screen they cover, the status
// bar strip, and the first responder's input view (a list or date picker) with its
// accessory (a toolbar) at the bottom in place of the keyboard. Tables are brought up to
// date (layoutIfNeeded) before they are drawn or clicked, and drawn with their section
// headers, separators and revealed row actions over their cells.
//
// While an input view shows and would cover the field being edited, the screen beneath
// (the root view tree) is drawn lifted just far enough for the field to show above the
// input view and its accessory, as the platform moves a screen above its keyboard; it
// drops back when the editing ends. The lift follows from the kit's frames alone.
//
// It also answers what lies under a point (targetAt), in the same layout as it draws, so
// that the input router can hand a click to the right kit entry point. The scene keeps no
// state of the kit's: it looks everything up again on every call. Its memory of its own
// is which row actions it shows for a swiped row (the kit keeps only which row is
// swiped; they show only while the kit still has that row swiped), and, given a clock,
// where it drew each side menu's front: the kit moves the front at once, and the scene
// slides it there over slideMilliseconds (a drag's front follows the pointer exactly).
// Clicks land where the kit has the views.

#include "shell/ViewPainter.h"

#include "kit/AlertController.h"
#include "kit/BarButtonItem.h"
#include "kit/DatePicker.h"
#include "kit/MapView.h"
#include "kit/NavigationController.h"
#include "kit/PickerView.h"
#include "kit/SideMenuContainer.h"
#include "kit/TableView.h"
#include "kit/View.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

class QPainter;

namespace shell {

class Scene : public ViewPainter::Decorator {
public:
    static constexpr double width = 375;
    static constexpr double height = 667;
    static constexpr double statusBarHeight = 20;

    // `root` is drawn at its frame; `statusBar` (the application's status bar view), when
    // given, is drawn over the top strip.
    explicit Scene(kit::View& root, kit::View* statusBar = nullptr);

    void paint(QPainter& painter, ViewPainter& views);

    // Milliseconds from any fixed start. Without a clock (the default, as tests draw) the
    // front is drawn where the kit has it.
    using SlideClock = std::function<double()>;
    void setSlideClock(SlideClock clock) { m_slideClock = std::move(clock); }
    static constexpr double slideMilliseconds = 250;
    // Whether a front is still on its way to where the kit put it.
    bool isSliding() const;

    kit::View& root() { return m_root; }

    // What a click at `point` (screen points) reaches.
    struct Target {
        enum class Kind { nothing, view, barItem, backButton, alertAction, pickerRow, rowAction, dateSpinner };
        Kind kind = Kind::nothing;
        kit::View* view = nullptr;                        // view: the deepest view hit
        kit::Point local;                                 // view: the point in its bounds
        kit::BarButtonItemPtr barItem;                    // barItem
        kit::NavigationController* navigation = nullptr;  // backButton
        kit::AlertController* alert = nullptr;            // alertAction (and views inside an alert)
        std::string actionTitle;                          // alertAction
        kit::PickerView* picker = nullptr;                // pickerRow
        int row = -1;                                     // pickerRow
        kit::TableView* table = nullptr;                  // rowAction (actionTitle too)
        kit::IndexPath indexPath;                         // rowAction
        kit::DatePicker* datePicker = nullptr;            // dateSpinner
        std::size_t column = 0;                           // dateSpinner
        int direction = 0;                                // dateSpinner: -1 back, +1 on
    };
    Target targetAt(kit::Point point);

    // The map under `point` and the point in the map's bounds; none when no map is there.
    struct MapPoint {
        kit::MapView* map = nullptr;
        kit::Point local;
    };
    std::optional<MapPoint> mapAt(kit::Point point);

    // Where the first responder's input view and accessory are placed (screen points);
    // none while no input view shows.
    struct InputArea {
        kit::View* inputView = nullptr;
        kit::View* accessory = nullptr;
        kit::Point inputOrigin;
        kit::Point accessoryOrigin;
    };
    std::optional<InputArea> inputArea() const;
    // How far the screen is drawn lifted for the input view (points, 0 when not).
    double inputLift() const;
    // A point on the screen as a point of the root tree (the lift undone).
    kit::Point toTree(kit::Point point) const { return {point.x, point.y + inputLift()}; }

    // The wheel of a date picker in the input view that the keys turn (0 unless chosen).
    std::size_t dateWheel(const kit::DatePicker& picker) const;
    void setDateWheel(const kit::DatePicker& picker, std::size_t wheel);

    // The table row under `point`, if a table row lies there.
    struct TableRow {
        kit::TableView* table = nullptr;
        kit::IndexPath indexPath;
    };
    std::optional<TableRow> tableRowAt(kit::Point point);
    // The table under `point` (whether or not a row lies there).
    kit::TableView* tableAt(kit::Point point);
    // The shell shows `actions` at the right of `row` while the table keeps that row swiped.
    void revealRowActions(kit::TableView& table, kit::IndexPath row, std::vector<kit::TableViewRowActionPtr> actions);

    // The top alert on screen, if any.
    kit::AlertController* topAlert();

    // Picker rows: the selected row sits in the middle of the picker; the rows around it
    // are `pickerRowHeight` apart.
    static constexpr double pickerRowHeight = 32;
    static int pickerRowAt(const kit::PickerView& picker, double y);

    void before(QPainter& painter, const kit::View& view) override;
    void after(QPainter& painter, const kit::View& view) override;

private:
    void collectControllers();
    void collectTables(kit::View& view);
    std::vector<kit::TableViewRowActionPtr> revealedFor(kit::TableView& table) const;
    Target rowActionAt(kit::Point point);
    void collect(kit::ViewController& controller);
    Target targetInInputArea(const InputArea& area, kit::Point point);
    Target targetInTree(kit::Point point);
    static void paintPicker(QPainter& painter, const kit::PickerView& picker, kit::Point origin);
    static void paintFrontShadow(QPainter& painter, const kit::View& front);
    double slideShift(const kit::SideMenuContainer& container);
    void paintBars(QPainter& painter, const kit::View& view);

    kit::View& m_root;
    kit::View* m_statusBar;
    std::map<const kit::View*, kit::NavigationController*> m_navigation;
    // A side menu's front view, which casts a shadow over the menu while it is moved aside.
    std::map<const kit::View*, kit::SideMenuContainer*> m_sideMenuFronts;
    // Per front view: how far from the kit's place it is drawn now.
    std::map<const kit::View*, double> m_frontShifts;
    struct Slide {
        double drawnOffset = 0;
        double at = 0;
        double target = 0;
    };
    std::map<const kit::SideMenuContainer*, Slide> m_slides;
    SlideClock m_slideClock;
    std::map<const kit::View*, kit::AlertController*> m_alerts;
    std::vector<kit::AlertController*> m_alertOrder;
    std::map<const kit::View*, kit::TableView*> m_tables;
    struct Revealed {
        std::weak_ptr<kit::View> table;
        kit::IndexPath row;
        std::vector<kit::TableViewRowActionPtr> actions;
    };
    Revealed m_revealed;
    const kit::DatePicker* m_wheelPicker = nullptr;
    std::size_t m_dateWheel = 0;
    double m_spinnerPhase = 0;
};

}
