#include "shell/AccessibleTree.h"

#include "shell/AlertPanel.h"
#include "shell/DatePickerPanel.h"
#include "shell/InputRouter.h"
#include "shell/NavigationBar.h"
#include "shell/QtConversions.h"
#include "shell/Scene.h"
#include "shell/TextOffsets.h"
#include "shell/ToolbarPainter.h"

#include "kit/ActivityIndicatorView.h"
#include "kit/AnnotationView.h"
#include "kit/Application.h"
#include "kit/Button.h"
#include "kit/DatePicker.h"
#include "kit/MapView.h"
#include "kit/NavigationController.h"
#include "kit/PickerView.h"
#include "kit/SideMenuContainer.h"
#include "kit/Switch.h"
#include "kit/TableView.h"
#include "kit/TextField.h"
#include "kit/TextInput.h"
#include "kit/Toolbar.h"
#include "kit/Window.h"

#include <QAccessibleActionInterface>

#include <algorithm>
#include <cmath>
#include <set>

namespace shell {

namespace {

using Part = AccessibleKey::Part;

QString qt(const std::string& text) { return QString::fromStdString(text); }

AccessibleKey keyFor(std::weak_ptr<const void> owner, Part part, int first = 0, int second = 0)
{
    return {std::move(owner), part, first, second};
}

const QString& press() { return QAccessibleActionInterface::pressAction(); }
const QString& setFocus() { return QAccessibleActionInterface::setFocusAction(); }

QAccessible::State focusable()
{
    QAccessible::State state;
    state.focusable = true;
    return state;
}

// The screen position of a point of `view`'s superview, through its ancestors.
QPointF superviewOrigin(const kit::View& view)
{
    QPointF origin;
    for (const kit::View* up = view.superview(); up; up = up->superview())
        origin += QPointF(up->frame().x() - up->bounds().x(), up->frame().y() - up->bounds().y());
    return origin;
}

bool readsBefore(const std::shared_ptr<kit::View>& a, const std::shared_ptr<kit::View>& b)
{
    if (std::abs(a->frame().y() - b->frame().y()) > 4)
        return a->frame().y() < b->frame().y();
    return a->frame().x() < b->frame().x();
}

QString rowCount(int rows) { return rows == 1 ? QString("1 row") : QString("%1 rows").arg(rows); }

const char* wheelName(DatePickerPanel::Part part)
{
    switch (part) {
    case DatePickerPanel::Part::day:
        return "Day";
    case DatePickerPanel::Part::month:
        return "Month";
    case DatePickerPanel::Part::year:
        return "Year";
    case DatePickerPanel::Part::hour:
        return "Hour";
    case DatePickerPanel::Part::minute:
        return "Minute";
    }
    return "";
}

class Builder {
public:
    Builder(Scene& scene, InputRouter& input) : m_scene(scene), m_input(input), m_driver(input.driver()) {}

    AccessibleTree run()
    {
        m_lift = m_scene.inputLift();
        auto* window = dynamic_cast<kit::Window*>(&m_scene.root());
        if (window && window->rootViewController())
            collect(*window->rootViewController());
        kit::ViewController* top = window ? window->topPresentedViewController() : nullptr;
        if (auto* alert = dynamic_cast<kit::AlertController*>(top)) {
            addAlert(*alert);
        } else if (top && top->isViewLoaded()) {
            kit::ViewController* shown = m_driver.visibleScreen();
            addScreen(keyFor(shown ? shown->weak_from_this() : top->weak_from_this(), Part::screen), top->view(),
                      screenName(shown));
        } else if (!window) {
            addScreen(keyFor(m_scene.root().weak_from_this(), Part::screen), m_scene.root(), m_scene.root().accessibilityLabel());
        }
        findKeyboardOwner();
        return std::move(m_tree);
    }

private:
    void collect(kit::ViewController& controller)
    {
        if (controller.isViewLoaded()) {
            if (auto* navigation = dynamic_cast<kit::NavigationController*>(&controller))
                m_navigation[&navigation->view()] = navigation;
            auto* container = dynamic_cast<kit::SideMenuContainer*>(&controller);
            if (kit::ViewController* rear = container ? container->rearViewController() : nullptr; rear && rear->isViewLoaded())
                m_menus.insert(&rear->view());
        }
        for (const auto& child : controller.children())
            collect(*child);
        if (&controller.presentationContext() == &controller) {
            if (kit::ViewController* presented = controller.presentedViewController())
                collect(*presented);
        }
    }

    std::string screenName(kit::ViewController* shown) const
    {
        if (kit::NavigationController* navigation = m_driver.visibleNavigationController()) {
            kit::NavigationBarState bar = navigation->navigationBar();
            if (!bar.hidden && !bar.title.empty())
                return bar.title;
        }
        if (!shown)
            return {};
        if (!shown->title().empty())
            return shown->title();
        return shown->isViewLoaded() ? shown->view().accessibilityLabel() : std::string();
    }

    AccessibleNode& add(AccessibleNode node, const std::optional<AccessibleKey>& parent, std::vector<AccessibleKey>& into)
    {
        node.parent = parent;
        into.push_back(node.key);
        AccessibleKey key = node.key;
        return m_tree.nodes[key] = std::move(node);
    }

    // Children are gathered first and handed over once, so that a node is never
    // reached through the map while the map grows.
    void setChildren(const AccessibleKey& key, std::vector<AccessibleKey> children)
    {
        m_tree.nodes[key].children = std::move(children);
    }

    void addScreen(AccessibleKey key, kit::View& root, const std::string& name)
    {
        AccessibleNode screen;
        screen.key = key;
        screen.role = QAccessible::Pane;
        screen.name = qt(name);
        screen.state = focusable();
        screen.state.busy = kit::Application::shared().isIgnoringInteractionEvents();
        screen.frame = QRectF(0, 0, Scene::width, Scene::height);
        screen.actions = {setFocus()};
        m_tree.screen = key;
        add(std::move(screen), std::nullopt, m_tree.top);
        std::vector<AccessibleKey> children;
        walk(root, superviewOrigin(root) - QPointF(0, m_lift), key, children);
        addInputArea(key, children);
        setChildren(key, std::move(children));
    }

    // `offset`: where a point of `view`'s superview lies on the screen.
    void walk(kit::View& view, QPointF offset, const AccessibleKey& parent, std::vector<AccessibleKey>& into)
    {
        if (view.isHidden())
            return;
        QRectF frame(offset + QPointF(view.frame().x(), view.frame().y()), QSizeF(view.frame().width(), view.frame().height()));
        QPointF inside = frame.topLeft() - QPointF(view.bounds().x(), view.bounds().y());
        if (auto navigation = m_navigation.find(&view); navigation != m_navigation.end())
            addNavigationBar(*navigation->second, inside, parent, into);
        if (auto* table = dynamic_cast<kit::TableView*>(&view))
            return addTable(*table, frame, inside, parent, into);
        if (auto* map = dynamic_cast<kit::MapView*>(&view))
            return addMap(*map, frame, inside, parent, into);
        if (auto* picker = dynamic_cast<kit::PickerView*>(&view))
            return addPicker(*picker, frame, view.accessibilityLabel(), parent, into);
        if (auto* datePicker = dynamic_cast<kit::DatePicker*>(&view))
            return addDatePicker(*datePicker, frame, view.accessibilityLabel(), parent, into);
        if (auto* toolbar = dynamic_cast<kit::Toolbar*>(&view))
            return addToolbar(*toolbar, frame, parent, into);
        if (view.isAccessibilityElement())
            return addElement(view, frame, parent, into);
        std::vector<std::shared_ptr<kit::View>> subviews = view.subviews();
        std::stable_sort(subviews.begin(), subviews.end(), readsBefore);
        for (const auto& subview : subviews)
            walk(*subview, inside, parent, into);
    }

    void addElement(kit::View& view, QRectF frame, const std::optional<AccessibleKey>& parent, std::vector<AccessibleKey>& into)
    {
        AccessibleNode node;
        node.key = AccessibleTree::keyOf(view);
        node.view = view.weak_from_this();
        node.name = qt(view.accessibilityLabel());
        node.description = qt(view.accessibilityHint());
        node.value = qt(view.accessibilityValue());
        node.frame = frame;
        kit::AccessibilityTraits traits = view.accessibilityTraits();
        node.state.disabled = kit::has(traits, kit::AccessibilityTraits::notEnabled);
        node.state.selected = kit::has(traits, kit::AccessibilityTraits::selected);
        describeKind(view, traits, node);
        add(std::move(node), parent, into);
    }

    static void describeKind(kit::View& view, kit::AccessibilityTraits traits, AccessibleNode& node)
    {
        auto* entry = dynamic_cast<kit::TextInput*>(&view);
        bool button = kit::has(traits, kit::AccessibilityTraits::button);
        if (auto* flick = dynamic_cast<kit::Switch*>(&view)) {
            node.role = QAccessible::CheckBox;
            node.state.focusable = node.state.checkable = true;
            node.state.checked = flick->isOn();
            node.actions = {QAccessibleActionInterface::toggleAction(), setFocus()};
        } else if (entry && !button && !view.isUserInteractionEnabled()) {
            // A field that takes no touches only shows its text.
            node.role = QAccessible::StaticText;
            if (node.name.isEmpty())
                node.name = node.value;
        } else if (entry && !button) {
            describeEntry(*entry, traits, node);
        } else if (button) {
            node.role = QAccessible::Button;
            node.state.focusable = true;
            node.actions = {press(), setFocus()};
        } else if (dynamic_cast<kit::ActivityIndicatorView*>(&view)) {
            node.role = QAccessible::ProgressBar;
            node.state.busy = true;
        } else if (kit::has(traits, kit::AccessibilityTraits::image)) {
            node.role = QAccessible::Graphic;
        } else {
            node.role = kit::has(traits, kit::AccessibilityTraits::header) ? QAccessible::Heading : QAccessible::StaticText;
        }
    }

    static void describeEntry(kit::TextInput& entry, kit::AccessibilityTraits traits, AccessibleNode& node)
    {
        auto* field = dynamic_cast<kit::TextField*>(&entry);
        bool picked = field && field->inputView();
        node.role = QAccessible::EditableText;
        node.state.focusable = node.state.selectableText = true;
        node.state.editable = !picked && !node.state.disabled;
        node.state.readOnly = picked;
        node.state.hasPopup = picked;
        node.state.passwordEdit = entry.isSecureTextInput();
        node.state.multiLine = entry.isMultiLineTextInput();
        node.state.searchEdit = kit::has(traits, kit::AccessibilityTraits::searchField);
        node.actions = {setFocus()};
        node.text = shownText(entry);
        kit::TextRange selected = entry.selectedRange();
        node.selectionStart = shownOffset(entry, selected.location);
        node.selectionEnd = shownOffset(entry, selected.location + selected.length);
        node.caret = node.selectionEnd;
    }

    void addNavigationBar(kit::NavigationController& navigation, QPointF inside, const AccessibleKey& parent,
                          std::vector<AccessibleKey>& into)
    {
        kit::NavigationBarState state = navigation.navigationBar();
        if (state.hidden)
            return;
        NavigationBar bar(state);
        AccessibleNode node;
        node.key = keyFor(navigation.weak_from_this(), Part::navigationBar);
        node.role = QAccessible::ToolBar;
        node.name = qt(state.title);
        node.frame = bar.frame().translated(inside);
        AccessibleKey key = node.key;
        add(std::move(node), parent, into);
        std::vector<AccessibleKey> children;
        for (const NavigationBar::Item& item : bar.items()) {
            AccessibleNode button;
            button.role = QAccessible::Button;
            button.state = focusable();
            button.actions = {press(), setFocus()};
            button.frame = item.frame.translated(inside);
            button.controller = navigation.weak_from_this();
            if (item.item) {
                button.key = keyFor(item.item, Part::barItem);
                button.barItem = item.item;
                button.name = qt(item.item->title().value_or(""));
                button.state.disabled = !item.item->isEnabled();
            } else {
                button.key = keyFor(navigation.weak_from_this(), Part::backButton);
                std::string title = state.backButtonTitle.value_or("");
                button.name = title.empty() ? QString("Back") : qt(title);
                button.description = "Back";
            }
            add(std::move(button), key, children);
        }
        setChildren(key, std::move(children));
    }

    bool isInMenu(const kit::View& view) const
    {
        for (const kit::View* up = &view; up; up = up->superview()) {
            if (m_menus.contains(up))
                return true;
        }
        return false;
    }

    void addTable(kit::TableView& table, QRectF frame, QPointF inside, const std::optional<AccessibleKey>& parent,
                  std::vector<AccessibleKey>& into)
    {
        table.layoutIfNeeded();
        bool menu = isInMenu(table);
        AccessibleNode node;
        node.key = AccessibleTree::keyOf(table);
        node.view = table.weak_from_this();
        node.role = menu ? QAccessible::PopupMenu : QAccessible::List;
        std::string label = table.accessibilityLabel();
        node.name = menu && label.empty() ? QString("Menu") : qt(label);
        node.frame = frame;
        int rows = 0;
        for (int section = 0; section < table.numberOfSections(); ++section)
            rows += table.numberOfRows(section);
        if (!menu) {
            node.description = rowCount(rows);
            node.actions = {QAccessibleActionInterface::scrollDownAction(), QAccessibleActionInterface::scrollUpAction()};
            if (table.refreshControl())
                node.actions.push_back("Refresh");
        }
        AccessibleKey key = node.key;
        if (menu)
            m_tree.openMenu = key;
        add(std::move(node), parent, into);
        std::vector<AccessibleKey> children;
        if (table.tableHeaderView())
            walk(*table.tableHeaderView(), inside, key, children);
        int headerShown = -1;
        for (kit::IndexPath path : table.indexPathsForVisibleRows()) {
            if (path.section != headerShown) {
                addSectionHeader(table, path.section, inside, key, children);
                headerShown = path.section;
            }
            addRow(table, path, menu, inside, key, children);
        }
        if (table.tableFooterView())
            walk(*table.tableFooterView(), inside, key, children);
        setChildren(key, std::move(children));
    }

    void addSectionHeader(kit::TableView& table, int section, QPointF inside, const AccessibleKey& parent,
                          std::vector<AccessibleKey>& into)
    {
        std::optional<std::string> title = table.headerTitle(section);
        kit::Rect header = table.rectForHeader(section);
        if (!title || title->empty() || header.isEmpty())
            return;
        AccessibleNode node;
        node.key = keyFor(table.weak_from_this(), Part::sectionHeader, section);
        node.role = QAccessible::Heading;
        node.name = qt(*title);
        node.frame = toQRectF(header).translated(inside);
        add(std::move(node), parent, into);
    }

    void addRow(kit::TableView& table, kit::IndexPath path, bool menu, QPointF inside, const AccessibleKey& parent,
                std::vector<AccessibleKey>& into)
    {
        kit::TableViewCellPtr cell = table.cellForRow(path);
        if (!cell)
            return;
        AccessibleNode node;
        node.key = keyFor(table.weak_from_this(), Part::tableRow, path.section, path.row);
        node.view = table.weak_from_this();
        node.indexPath = path;
        node.role = menu ? QAccessible::MenuItem : QAccessible::ListItem;
        node.name = qt(cell->accessibilityLabel());
        node.state = focusable();
        node.state.selectable = true;
        node.state.selected = table.indexPathForSelectedRow() == path || cell->isSelected();
        node.frame = toQRectF(cell->frame()).translated(inside);
        node.actions = {press()};
        // Asked of the delegate, as the canvas asks: asking the table would swipe the row.
        if (kit::TableViewDelegate* delegate = table.delegate()) {
            for (const auto& action : delegate->editActionsForRow(table, path))
                node.actions.push_back(qt(action->title()));
        }
        node.actions.push_back(setFocus());
        add(std::move(node), parent, into);
    }

    void addMap(kit::MapView& map, QRectF frame, QPointF inside, const std::optional<AccessibleKey>& parent,
                std::vector<AccessibleKey>& into)
    {
        AccessibleNode node;
        node.key = AccessibleTree::keyOf(map);
        node.view = map.weak_from_this();
        node.role = QAccessible::List;
        node.name = qt(map.accessibilityLabel());
        node.description = qt(map.accessibilityHint());
        node.frame = frame;
        AccessibleKey key = node.key;
        add(std::move(node), parent, into);
        std::vector<AccessibleKey> children;
        std::vector<std::shared_ptr<kit::View>> pins = map.subviews();
        std::stable_sort(pins.begin(), pins.end(), readsBefore);
        for (const auto& subview : pins) {
            auto* pin = dynamic_cast<kit::AnnotationView*>(subview.get());
            if (pin && pin->annotation() && !pin->isHidden() && toQRectF(pin->frame()).intersects(toQRectF(map.bounds())))
                addPin(map, *pin, inside, key, children);
        }
        setChildren(key, std::move(children));
    }

    void addPin(kit::MapView& map, kit::AnnotationView& pin, QPointF inside, const AccessibleKey& parent,
                std::vector<AccessibleKey>& into)
    {
        AccessibleNode node;
        node.key = keyFor(pin.annotation(), Part::pin);
        node.view = map.weak_from_this();
        node.annotation = pin.annotation();
        node.role = QAccessible::ListItem;
        node.name = qt(pin.accessibilityLabel());
        node.description = qt(pin.accessibilityValue());
        node.state = focusable();
        node.state.selectable = true;
        node.state.selected = kit::has(pin.accessibilityTraits(), kit::AccessibilityTraits::selected);
        node.frame = toQRectF(pin.frame()).translated(inside);
        node.actions = {press(), setFocus()};
        add(std::move(node), parent, into);
    }

    void addPicker(kit::PickerView& picker, QRectF frame, const std::string& name, const std::optional<AccessibleKey>& parent,
                   std::vector<AccessibleKey>& into)
    {
        AccessibleNode node;
        node.key = AccessibleTree::keyOf(picker);
        node.view = picker.weak_from_this();
        node.role = QAccessible::List;
        node.name = qt(name);
        node.frame = frame;
        AccessibleKey key = node.key;
        add(std::move(node), parent, into);
        std::vector<AccessibleKey> children;
        int selected = std::max(0, picker.selectedRow(0));
        double middleTop = frame.top() + frame.height() / 2 - Scene::pickerRowHeight / 2;
        for (int row = 0; row < picker.numberOfRows(0); ++row) {
            AccessibleNode item;
            item.key = keyFor(picker.weak_from_this(), Part::pickerRow, row);
            item.view = picker.weak_from_this();
            item.row = row;
            item.role = QAccessible::ListItem;
            item.name = qt(picker.title(row, 0).value_or(""));
            item.state = focusable();
            item.state.selectable = true;
            item.state.selected = row == picker.selectedRow(0);
            item.frame = QRectF(frame.left(), middleTop + (row - selected) * Scene::pickerRowHeight, frame.width(),
                                Scene::pickerRowHeight);
            item.state.offscreen = !frame.intersects(item.frame);
            item.actions = {press(), setFocus()};
            add(std::move(item), key, children);
        }
        setChildren(key, std::move(children));
    }

    void addDatePicker(kit::DatePicker& picker, QRectF frame, const std::string& name, const std::optional<AccessibleKey>& parent,
                       std::vector<AccessibleKey>& into)
    {
        AccessibleNode node;
        node.key = AccessibleTree::keyOf(picker);
        node.view = picker.weak_from_this();
        node.role = QAccessible::Grouping;
        node.name = qt(name);
        node.frame = frame;
        AccessibleKey key = node.key;
        add(std::move(node), parent, into);
        std::vector<AccessibleKey> children;
        DatePickerPanel panel(picker);
        for (std::size_t column = 0; column < panel.parts().size(); ++column) {
            AccessibleNode wheel;
            wheel.key = keyFor(picker.weak_from_this(), Part::dateWheel, int(column));
            wheel.view = picker.weak_from_this();
            wheel.column = column;
            wheel.role = QAccessible::SpinBox;
            wheel.name = wheelName(panel.parts()[column]);
            DatePickerPanel::Wheel shown = panel.wheel(column);
            wheel.value = shown.text;
            wheel.range = AccessibleNode::Range{double(shown.value), double(shown.minimum), double(shown.maximum)};
            wheel.state = focusable();
            wheel.state.disabled = !picker.isEnabled();
            wheel.frame = panel.columnRect(column).translated(frame.topLeft());
            wheel.actions = {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction(),
                             setFocus()};
            add(std::move(wheel), key, children);
        }
        setChildren(key, std::move(children));
    }

    void addToolbar(kit::Toolbar& toolbar, QRectF frame, const std::optional<AccessibleKey>& parent, std::vector<AccessibleKey>& into)
    {
        AccessibleNode node;
        node.key = AccessibleTree::keyOf(toolbar);
        node.view = toolbar.weak_from_this();
        node.role = QAccessible::ToolBar;
        node.name = qt(toolbar.accessibilityLabel());
        node.frame = frame;
        AccessibleKey key = node.key;
        add(std::move(node), parent, into);
        std::vector<AccessibleKey> children;
        std::vector<kit::Rect> frames = ToolbarPainter::itemFrames(toolbar);
        for (std::size_t index = 0; index < frames.size() && index < toolbar.items().size(); ++index) {
            const kit::BarButtonItemPtr& item = toolbar.items()[index];
            if (item->isSpace())
                continue;
            AccessibleNode button;
            button.key = keyFor(item, Part::barItem);
            button.barItem = item;
            button.role = QAccessible::Button;
            button.name = qt(item->title().value_or(""));
            button.state = focusable();
            button.state.disabled = !item->isEnabled();
            button.frame = toQRectF(frames[index]).translated(frame.topLeft());
            button.actions = {press(), setFocus()};
            add(std::move(button), key, children);
        }
        setChildren(key, std::move(children));
    }

    // The picker or other view that stands in for the keyboard, and its accessory bar.
    void addInputArea(const AccessibleKey& screen, std::vector<AccessibleKey>& into)
    {
        auto area = m_scene.inputArea();
        if (!area)
            return;
        std::string name = kit::View::firstResponder() ? kit::View::firstResponder()->accessibilityLabel() : std::string();
        auto place = [&](kit::View& view, kit::Point origin) {
            QRectF frame(origin.x, origin.y, view.frame().width(), view.frame().height());
            if (auto* picker = dynamic_cast<kit::PickerView*>(&view))
                addPicker(*picker, frame, name, screen, into);
            else if (auto* datePicker = dynamic_cast<kit::DatePicker*>(&view))
                addDatePicker(*datePicker, frame, name, screen, into);
            else
                walk(view, QPointF(origin.x - view.frame().x(), origin.y - view.frame().y()), screen, into);
        };
        if (area->accessory)
            place(*area->accessory, area->accessoryOrigin);
        if (area->inputView)
            place(*area->inputView, area->inputOrigin);
    }

    void addAlert(kit::AlertController& alert)
    {
        bool sheet = alert.preferredStyle() == kit::AlertControllerStyle::actionSheet;
        AlertPanel panel(alert);
        AccessibleNode node;
        node.key = keyFor(alert.weak_from_this(), Part::alert);
        node.controller = alert.weak_from_this();
        node.role = sheet ? QAccessible::PopupMenu : QAccessible::AlertMessage;
        node.name = qt(alert.alertTitle().value_or(""));
        node.description = qt(alert.message().value_or(""));
        node.state = focusable();
        node.state.modal = true;
        for (const QRectF& box : panel.panels())
            node.frame = node.frame.united(box);
        node.actions = {setFocus()};
        AccessibleKey key = node.key;
        m_tree.alert = key;
        add(std::move(node), std::nullopt, m_tree.top);
        std::vector<AccessibleKey> children;
        if (alert.message() && !alert.message()->empty()) {
            AccessibleNode message;
            message.key = keyFor(alert.weak_from_this(), Part::alertMessage);
            message.role = QAccessible::StaticText;
            message.name = qt(*alert.message());
            message.frame = panel.messageRect();
            add(std::move(message), key, children);
        }
        for (const auto& field : alert.textFields())
            walk(*field, superviewOrigin(*field) - QPointF(0, m_lift), key, children);
        for (const AlertPanel::Button& button : panel.buttons())
            addAlertAction(alert, button, sheet, key, children);
        setChildren(key, std::move(children));
    }

    void addAlertAction(kit::AlertController& alert, const AlertPanel::Button& button, bool sheet, const AccessibleKey& parent,
                        std::vector<AccessibleKey>& into)
    {
        kit::AlertActionPtr action = alert.action(button.title);
        if (!action)
            return;
        AccessibleNode node;
        node.key = keyFor(action, Part::alertAction);
        node.controller = alert.weak_from_this();
        node.actionTitle = button.title;
        node.role = sheet ? QAccessible::MenuItem : QAccessible::Button;
        node.name = qt(button.title);
        node.state = focusable();
        node.state.disabled = !button.enabled;
        node.frame = button.frame;
        node.actions = {press(), setFocus()};
        add(std::move(node), parent, into);
    }

    void findKeyboardOwner()
    {
        std::optional<AccessibleKey> owner;
        if (kit::View* responder = kit::View::firstResponder()) {
            owner = AccessibleTree::keyOf(*responder);
        } else if (auto stop = m_input.ringedStop()) {
            if (stop->control)
                owner = AccessibleTree::keyOf(*stop->control);
            else if (stop->barItem)
                owner = keyFor(stop->barItem, Part::barItem);
            else if (stop->backOf)
                owner = keyFor(stop->backOf->weak_from_this(), Part::backButton);
            else if (kit::AlertActionPtr action = stop->alert ? stop->alert->action(stop->actionTitle) : nullptr)
                owner = keyFor(action, Part::alertAction);
        }
        if (owner && m_tree.nodes.contains(*owner))
            m_tree.keyboardOwner = owner;
    }

    Scene& m_scene;
    InputRouter& m_input;
    kit::UserDriver& m_driver;
    AccessibleTree m_tree;
    double m_lift = 0;
    std::map<const kit::View*, kit::NavigationController*> m_navigation;
    std::set<const kit::View*> m_menus;
};

}

AccessibleTree AccessibleTree::build(Scene& scene, InputRouter& input) { return Builder(scene, input).run(); }

const AccessibleNode* AccessibleTree::find(const AccessibleKey& key) const
{
    auto found = nodes.find(key);
    return found == nodes.end() ? nullptr : &found->second;
}

AccessibleKey AccessibleTree::keyOf(const kit::View& view)
{
    return keyFor(view.weak_from_this(), Part::view);
}

}
