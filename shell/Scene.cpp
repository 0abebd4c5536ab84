/*
 * Draws a phone-sized screen from the kit's live state and resolves a point on it to what a click
 * there reaches. Painting and hit testing both start by rebuilding lookup maps from the view and
 * controller trees. While the tree is painted, before() and after() look each view up in those
 * maps to add panels, shadows, bars and table overlays; hit testing reads the same maps. Both
 * paths place the input view through inputArea() and shift the tree by inputLift(), so changing
 * either moves drawing and clicks together. The maps hold raw pointers, so they must be collected
 * afresh before use.
 */
#include "shell/Scene.h"

#include "shell/AlertPanel.h"
#include "shell/DatePickerPanel.h"
#include "shell/HitTester.h"
#include "shell/NavigationBar.h"
#include "shell/QtConversions.h"
#include "shell/TablePainter.h"
#include "shell/ToolbarPainter.h"

#include "kit/MapView.h"
#include "kit/TextField.h"
#include "kit/Toolbar.h"
#include "kit/Window.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace shell {

Scene::Scene(kit::View& root, kit::View* statusBar) : m_root(root), m_statusBar(statusBar) {}

// Rebuilds the maps from scratch. m_slides and m_revealed are left alone because they must outlast
// a single call. When the root is not a kit::Window with a root controller, only tables are found,
// so no bars, alerts or side menus are drawn or hit.
void Scene::collectControllers()
{
    m_navigation.clear();
    m_sideMenuFronts.clear();
    m_frontShifts.clear();
    m_alerts.clear();
    m_alertOrder.clear();
    m_tables.clear();
    collectTables(m_root);
    auto* window = dynamic_cast<kit::Window*>(&m_root);
    if (window && window->rootViewController())
        collect(*window->rootViewController());
}

// Walks the controller tree depth first. A controller whose view is not loaded gets no entry, but
// its children and presentation are still followed.
void Scene::collect(kit::ViewController& controller)
{
    if (controller.isViewLoaded()) {
        if (auto* navigation = dynamic_cast<kit::NavigationController*>(&controller))
            m_navigation[&navigation->view()] = navigation;
        auto* container = dynamic_cast<kit::SideMenuContainer*>(&controller);
        kit::NavigationController* front = container ? container->frontNavigationController() : nullptr;
        // Both front maps are filled together under the same key, so before() can rely on a shift
        // being there for a front it finds.
        if (front && front->isViewLoaded()) {
            m_sideMenuFronts[&front->view()] = container;
            m_frontShifts[&front->view()] = slideShift(*container);
        }
        if (auto* alert = dynamic_cast<kit::AlertController*>(&controller)) {
            m_alerts[&alert->view()] = alert;
            m_alertOrder.push_back(alert);
        }
    }
    // Children come before the presented controller, so an alert presented over this one lands
    // later in m_alertOrder, and topAlert() takes the last.
    for (const auto& child : controller.children())
        collect(*child);
    // Presentations belong to the outermost container; only follow them from there.
    if (&controller.presentationContext() == &controller) {
        if (kit::ViewController* presented = controller.presentedViewController())
            collect(*presented);
    }
}

// A hidden view ends the walk for its whole subtree, so tables inside it are neither laid out nor
// entered in m_tables.
void Scene::collectTables(kit::View& view)
{
    if (view.isHidden())
        return;
    if (auto* table = dynamic_cast<kit::TableView*>(&view)) {
        // Laid out before its subviews are copied below, so the walk sees the cells of the current
        // layout.
        table->layoutIfNeeded();
        m_tables[table] = table;
    }
    // Laying a table out changes its subviews: walk a copy.
    std::vector<std::shared_ptr<kit::View>> subviews = view.subviews();
    for (const auto& subview : subviews)
        collectTables(*subview);
}

// Replaces whatever was revealed before: actions are remembered for one row of one table at a
// time. The table is held weakly, so this memory does not keep it alive.
void Scene::revealRowActions(kit::TableView& table, kit::IndexPath row, std::vector<kit::TableViewRowActionPtr> actions)
{
    m_revealed = {table.weak_from_this(), row, std::move(actions)};
}

// Empty unless the remembered table is still alive, is this very table and still has the
// remembered row swiped. Stale actions therefore stop showing and stop taking clicks without being
// cleared.
std::vector<kit::TableViewRowActionPtr> Scene::revealedFor(kit::TableView& table) const
{
    if (m_revealed.table.lock().get() != &table || table.swipedRow() != m_revealed.row)
        return {};
    return m_revealed.actions;
}

void Scene::paint(QPainter& painter, ViewPainter& views)
{
    collectControllers();
    // Kept in a member because after() is handed only the painter and the view, yet the table
    // overlay needs the phase.
    m_spinnerPhase = views.spinnerPhase();
    painter.fillRect(QRectF(0, 0, width, height), Qt::white);
    views.setDecorator(this);
    // The lift applies to the root tree alone. The status bar and input area are painted after
    // restore(), at plain screen coordinates.
    painter.save();
    painter.translate(0, -inputLift());
    views.paint(painter, m_root);
    painter.restore();
    if (m_statusBar)
        views.paintAt(painter, *m_statusBar, {0, 0});
    if (auto area = inputArea()) {
        if (auto* picker = dynamic_cast<kit::PickerView*>(area->inputView)) {
            paintPicker(painter, *picker, area->inputOrigin);
        } else if (auto* datePicker = dynamic_cast<kit::DatePicker*>(area->inputView)) {
            DatePickerPanel(*datePicker).paint(painter, toQPointF(area->inputOrigin), dateWheel(*datePicker));
        } else {
            views.paintAt(painter, *area->inputView, area->inputOrigin);
        }
        if (area->accessory)
            views.paintAt(painter, *area->accessory, area->accessoryOrigin);
    }
    views.setDecorator(nullptr);
}

// Moves the drawn offset towards the kit's at a steady speed; answers how far it is
// still from there.
double Scene::slideShift(const kit::SideMenuContainer& container)
{
    double target = container.revealOffset();
    if (!m_slideClock || container.menuState() == kit::SideMenuContainer::MenuState::dragging) {
        m_slides.erase(&container);
        return 0;
    }
    double now = m_slideClock();
    // A container met for the first time, or again after a drag erased its entry, starts at its
    // target, so it shows no slide until the target next changes.
    auto [slide, fresh] = m_slides.try_emplace(&container, Slide{target, now, target});
    Slide& state = slide->second;
    if (!fresh) {
        // The step follows elapsed time, not the number of calls, so the extra collections made by
        // hit testing do not speed the slide up. After 50 ms it is 50 / 250, a fifth of
        // revealWidth.
        double step = kit::SideMenuContainer::revealWidth * (now - state.at) / slideMilliseconds;
        double gap = target - state.drawnOffset;
        // Lands exactly on the target once the gap fits in a step, which prevents overshoot and
        // lets isSliding() compare for equality.
        state.drawnOffset = std::abs(gap) <= step ? target : state.drawnOffset + std::copysign(step, gap);
    }
    state.at = now;
    state.target = target;
    // The shift is relative to the kit's place: drawn at 40 with a target of 100 gives -60, which
    // draws the front 60 points further left.
    return state.drawnOffset - target;
}

// Reports the positions as of the last collection; it does not advance the slides itself.
bool Scene::isSliding() const
{
    return std::any_of(m_slides.begin(), m_slides.end(),
                       [](const auto& slide) { return slide.second.drawnOffset != slide.second.target; });
}

// The translation made here stays in force after returning, so the front's content and its bar
// move together. after() must undo it by the same amount.
void Scene::before(QPainter& painter, const kit::View& view)
{
    if (auto front = m_sideMenuFronts.find(&view); front != m_sideMenuFronts.end()) {
        // Undone in after(), once the front's bar is drawn.
        double shift = m_frontShifts[&view];
        painter.translate(shift, 0);
        // The sum is the offset as drawn. While a menu closes, the kit's offset may already be 0
        // with a shift of 40 left, and the shadow stays until the front arrives.
        if (front->second->revealOffset() + shift > 0)
            paintFrontShadow(painter, view);
    }
    if (auto found = m_alerts.find(&view); found != m_alerts.end())
        AlertPanel(*found->second).paint(painter);
}

// Bars come first, while the front's shift still applies; undoing it earlier would leave the bar
// at the kit's place while the screen under it slides.
void Scene::after(QPainter& painter, const kit::View& view)
{
    paintBars(painter, view);
    if (auto shift = m_frontShifts.find(&view); shift != m_frontShifts.end())
        painter.translate(-shift->second, 0);
}

void Scene::paintBars(QPainter& painter, const kit::View& view)
{
    if (auto table = m_tables.find(&view); table != m_tables.end())
        TablePainter::paintOver(painter, *table->second, revealedFor(*table->second), m_spinnerPhase);
    if (auto* cell = dynamic_cast<const kit::TableViewCell*>(&view))
        TablePainter::paintOverCell(painter, *cell);
    auto found = m_navigation.find(&view);
    if (found == m_navigation.end())
        return;
    kit::NavigationBarState state = found->second->navigationBar();
    if (!state.hidden)
        NavigationBar(state).paint(painter);
}

// Stacks upwards from the screen's bottom edge. An input view 216 high starts at 667 - 216 = 451,
// and an accessory 44 high above it starts at 407. There is no area unless the first responder is
// a visible text field with an input view.
std::optional<Scene::InputArea> Scene::inputArea() const
{
    auto* field = dynamic_cast<kit::TextField*>(kit::View::firstResponder());
    if (!field || !field->inputView() || !field->isVisible())
        return std::nullopt;
    InputArea area;
    area.inputView = field->inputView().get();
    area.inputOrigin = {0, height - area.inputView->frame().height()};
    if (const auto& accessory = field->inputAccessoryView()) {
        area.accessory = accessory.get();
        area.accessoryOrigin = {0, area.inputOrigin.y - accessory->frame().height()};
    }
    return area;
}

// Measures the field's bottom edge against the top of the input area and answers the overlap plus
// a small gap. A bottom at 500 with the area starting at 407 gives 500 + 8 - 407 = 101; a field
// already clear of it gives 0.
double Scene::inputLift() const
{
    auto area = inputArea();
    if (!area)
        return 0;
    const kit::View* field = kit::View::firstResponder();
    double bottom = field->frame().maxY();
    // Carries the bottom edge up through each ancestor's frame. Subtracting the bounds' origin
    // accounts for ancestors whose content is scrolled.
    for (const kit::View* up = field->superview(); up; up = up->superview())
        bottom += up->frame().y() - up->bounds().y();
    double covered = area->accessory ? area->accessoryOrigin.y : area->inputOrigin.y;
    constexpr double gap = 8;
    return std::max(0.0, bottom + gap - covered);
}

// Falls back to wheel 0 for a picker other than the one last chosen, and when the stored index is
// beyond the wheels this picker has now. setDateWheel() stores the index unchecked, so the range
// is kept here.
std::size_t Scene::dateWheel(const kit::DatePicker& picker) const
{
    std::size_t wheels = DatePickerPanel(picker).parts().size();
    return &picker == m_wheelPicker && m_dateWheel < wheels ? m_dateWheel : 0;
}

void Scene::setDateWheel(const kit::DatePicker& picker, std::size_t wheel)
{
    m_wheelPicker = &picker;
    m_dateWheel = wheel;
}

kit::AlertController* Scene::topAlert()
{
    collectControllers();
    return m_alertOrder.empty() ? nullptr : m_alertOrder.back();
}

// Finds the row from the distance to the top of the middle row; y is measured from the picker's
// top. With a height of 216 the middle row starts at 108 - 16 = 92, so y = 130 with row 3 selected
// gives 3 + 1 = 4. Answers -1 above the first row or below the last.
int Scene::pickerRowAt(const kit::PickerView& picker, double y)
{
    // A negative selection counts as row 0, as in paintPicker(), so the row drawn in the middle is
    // the row a click there finds.
    int selected = std::max(0, picker.selectedRow(0));
    double middleTop = picker.frame().height() / 2 - pickerRowHeight / 2;
    // floor() matters above the middle: y = 80 gives -12 / 32, which must become -1. A plain cast
    // would give 0 and answer the selected row.
    int row = selected + int(std::floor((y - middleTop) / pickerRowHeight));
    return row >= 0 && row < picker.numberOfRows(0) ? row : -1;
}

// A soft edge at the front's left, so the screen reads as lying over the menu.
void Scene::paintFrontShadow(QPainter& painter, const kit::View& front)
{
    constexpr double shadowWidth = 8;
    QLinearGradient shade(-shadowWidth, 0, 0, 0);
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 90));
    // Filled at negative x, just outside the front's left edge, darkening towards the edge.
    painter.fillRect(QRectF(-shadowWidth, 0, shadowWidth, front.frame().height()), shade);
}

// Uses the same middle row and row height as pickerRowAt(); change both together or clicks will
// pick a different row from the one drawn.
void Scene::paintPicker(QPainter& painter, const kit::PickerView& picker, kit::Point origin)
{
    QRectF area(origin.x, origin.y, picker.frame().width(), picker.frame().height());
    painter.save();
    painter.fillRect(area, QColor(209, 212, 217));
    painter.setClipRect(area);
    int selected = std::max(0, picker.selectedRow(0));
    double middleTop = area.top() + area.height() / 2 - pickerRowHeight / 2;
    painter.fillRect(QRectF(area.left(), middleTop, area.width(), pickerRowHeight), QColor(255, 255, 255));
    painter.setFont(toQFont(kit::Font::systemFont(20)));
    int rows = picker.numberOfRows(0);
    // Half the rows that fit, plus one for rows cut off at the edges: a height of 216 gives 6 / 2
    // + 1 = 4 on each side of the selection. The clip trims what sticks out.
    int visible = int(area.height() / pickerRowHeight) / 2 + 1;
    for (int row = std::max(0, selected - visible); row < std::min(rows, selected + visible + 1); ++row) {
        QRectF rowRect(area.left(), middleTop + (row - selected) * pickerRowHeight, area.width(), pickerRowHeight);
        painter.setPen(row == selected ? QColor(0, 0, 0) : QColor(110, 110, 110));
        painter.drawText(rowRect, Qt::AlignCenter, QString::fromStdString(picker.title(row, 0).value_or("?")));
    }
    painter.restore();
}

// Asks the layers from front to back: input area, top alert, then the tree. The input area is
// tested with the screen point because it is not lifted.
Scene::Target Scene::targetAt(kit::Point point)
{
    collectControllers();
    if (auto area = inputArea()) {
        Target target = targetInInputArea(*area, point);
        if (target.kind != Target::Kind::nothing)
            return target;
    }
    if (kit::AlertController* alert = topAlert()) {
        // An alert takes every click: on its buttons, its fields, or nowhere.
        Target target;
        if (auto title = AlertPanel(*alert).actionAt(toQPointF(point))) {
            target.kind = Target::Kind::alertAction;
            target.alert = alert;
            target.actionTitle = *title;
            return target;
        }
        kit::Point inTree = toTree(point);
        // Hitting the alert's own root view counts as no target; only views inside it are
        // reported.
        if (kit::View* hit = HitTester::hitTest(alert->view(), inTree); hit && hit != &alert->view()) {
            target.kind = Target::Kind::view;
            target.view = hit;
            target.alert = alert;
            target.local = HitTester::convert(inTree, alert->view(), *hit);
        }
        return target;
    }
    return targetInTree(toTree(point));
}

Scene::Target Scene::targetInInputArea(const InputArea& area, kit::Point point)
{
    Target target;
    auto place = [&](kit::View& view, kit::Point origin) -> bool {
        // Moves the point from where the view is drawn to where its own frame lies, since an input
        // view's frame need not match its place on screen.
        kit::Point inFrame{point.x - origin.x + view.frame().x(), point.y - origin.y + view.frame().y()};
        if (!view.frame().contains(inFrame))
            return false;
        if (auto* picker = dynamic_cast<kit::PickerView*>(&view)) {
            target.kind = Target::Kind::pickerRow;
            target.picker = picker;
            // The row may be -1 here. The kind is set all the same, so a click on the picker's
            // empty part still counts as the picker's.
            target.row = pickerRowAt(*picker, point.y - origin.y);
            return true;
        }
        if (auto* datePicker = dynamic_cast<kit::DatePicker*>(&view)) {
            DatePickerPanel panel(*datePicker);
            auto column = panel.columnAt(point.x - origin.x);
            if (column) {
                target.kind = Target::Kind::dateSpinner;
                target.datePicker = datePicker;
                target.column = *column;
                target.direction = DatePickerPanel::directionAt(*datePicker, point.y - origin.y);
            }
            return true;
        }
        if (auto* toolbar = dynamic_cast<kit::Toolbar*>(&view)) {
            std::vector<kit::Rect> frames = ToolbarPainter::itemFrames(*toolbar);
            for (std::size_t index = 0; index < frames.size() && index < toolbar->items().size(); ++index) {
                if (frames[index].contains({point.x - origin.x, point.y - origin.y}) && !toolbar->items()[index]->isSpace()) {
                    target.kind = Target::Kind::barItem;
                    target.barItem = toolbar->items()[index];
                    return true;
                }
            }
            return true;   // a click on the bar between items reaches nothing below it
        }
        if (kit::View* hit = HitTester::hitTest(view, inFrame)) {
            target.kind = Target::Kind::view;
            target.view = hit;
            target.local = HitTester::convert(inFrame, view, *hit);
        }
        return true;
    };
    // The accessory is asked first, and a point inside it never reaches the input view.
    if (area.accessory && place(*area.accessory, area.accessoryOrigin))
        return target;
    if (area.inputView)
        place(*area.inputView, area.inputOrigin);
    return target;
}

// Expects a point of the root tree and freshly collected maps. Looking the table up in m_tables
// also rules out one that is no longer in the shown tree.
Scene::Target Scene::rowActionAt(kit::Point point)
{
    Target target;
    auto table = m_revealed.table.lock();
    auto found = table ? m_tables.find(table.get()) : m_tables.end();
    if (found == m_tables.end() || !found->second->isVisible())
        return target;
    kit::TableView& shown = *found->second;
    std::vector<kit::TableViewRowActionPtr> actions = revealedFor(shown);
    kit::Point local = HitTester::convert(point, m_root, shown);
    // Action frames are in the table's coordinates, so a point outside the table's visible bounds
    // must not match one.
    if (!shown.bounds().contains(local))
        return target;
    std::vector<QRectF> frames = TablePainter::actionFrames(shown, m_revealed.row, actions.size());
    for (std::size_t index = 0; index < frames.size(); ++index) {
        if (frames[index].contains(toQPointF(local))) {
            target.kind = Target::Kind::rowAction;
            target.table = &shown;
            target.indexPath = m_revealed.row;
            target.actionTitle = actions[index]->title();
        }
    }
    return target;
}

// Climbs from the deepest view hit, so a point on something inside a map still finds the map.
std::optional<Scene::MapPoint> Scene::mapAt(kit::Point point)
{
    Target target = targetAt(point);
    if (target.kind != Target::Kind::view)
        return std::nullopt;
    kit::Point local = target.local;
    for (kit::View* step = target.view; step; step = step->superview()) {
        if (auto* map = dynamic_cast<kit::MapView*>(step))
            return MapPoint{map, local};
        // Converts to the parent's bounds: local (10, 5) in a view with frame origin (20, 100) and
        // bounds origin (0, 30) becomes (30, 75).
        local = {local.x - step->bounds().x() + step->frame().x(), local.y - step->bounds().y() + step->frame().y()};
    }
    return std::nullopt;
}

kit::TableView* Scene::tableAt(kit::Point point)
{
    collectControllers();
    Target target = targetAt(point);
    for (kit::View* step = target.view; step; step = step->superview()) {
        if (auto* table = dynamic_cast<kit::TableView*>(step))
            return table;
    }
    return nullptr;
}

// Climbs to a cell that sits directly in a table, then finds its path by comparing it with the
// cells of the visible rows. A cell that matches none lets the climb go on to an enclosing table.
std::optional<Scene::TableRow> Scene::tableRowAt(kit::Point point)
{
    Target target = targetAt(point);
    for (kit::View* step = target.view; step; step = step->superview()) {
        auto* cell = dynamic_cast<kit::TableViewCell*>(step);
        auto* table = cell ? dynamic_cast<kit::TableView*>(cell->superview()) : nullptr;
        if (!table)
            continue;
        for (kit::IndexPath path : table->indexPathsForVisibleRows()) {
            if (table->cellForRow(path).get() == cell)
                return TableRow{table, path};
        }
    }
    return std::nullopt;
}

// Revealed row actions go first, then navigation bars, then the view tree. The point must already
// have the lift undone, as toTree() does.
Scene::Target Scene::targetInTree(kit::Point point)
{
    if (Target action = rowActionAt(point); action.kind != Target::Kind::nothing)
        return action;
    Target target;
    // Navigation bars lie over their controller's view; the topmost shown one wins.
    for (auto& [view, navigation] : m_navigation) {
        if (!view->isVisible())
            continue;
        kit::NavigationBarState state = navigation->navigationBar();
        if (state.hidden)
            continue;
        kit::Point local = HitTester::convert(point, m_root, *view);
        NavigationBar bar(state);
        if (!bar.frame().contains(toQPointF(local)))
            continue;
        if (auto item = bar.itemAt(toQPointF(local))) {
            // A bar entry without a bar button item is the back button, so barItem stays null for
            // it.
            target.kind = item->item ? Target::Kind::barItem : Target::Kind::backButton;
            target.barItem = item->item;
            target.navigation = navigation;
        }
        // Returns even when no item was hit, so the empty part of a bar keeps clicks from the
        // views beneath.
        return target;
    }
    if (kit::View* hit = HitTester::hitTest(m_root, point)) {
        target.kind = Target::Kind::view;
        target.view = hit;
        target.local = HitTester::convert(point, m_root, *hit);
    }
    return target;
}

}
