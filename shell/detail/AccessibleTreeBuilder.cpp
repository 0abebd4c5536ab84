/*
 * Builds the tree that a screen reader is given, in one pass through run. It first collects
 * navigation controllers and side menus, then takes either the alert on top or the visible screen
 * and walks down its views. Plain container views add no node, so their contents hang from the
 * nearest node above. Nodes are stored by key and name their parent and children by key, and the
 * keyboard owner is looked up last, among the nodes made. Frames are worked out on the way down by
 * adding frame origins and subtracting bounds origins.
 */
#include "shell/detail/AccessibleTreeBuilder.h"

#include "shell/InputRouter.h"
#include "shell/NavigationBar.h"
#include "shell/Scene.h"
#include "shell/TextOffsets.h"

#include "kit/ActivityIndicatorView.h"
#include "kit/Application.h"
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
#include "kit/Localization.h"

#include <QAccessibleActionInterface>

#include <cmath>

namespace shell::detail {

using Part = AccessibleKey::Part;

QString qt(const std::string& text) { return QString::fromStdString(text); }

AccessibleKey keyFor(std::weak_ptr<const void> owner, AccessibleKey::Part part, int first, int second)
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

// Takes its key from AccessibleTree::keyOf, as findKeyboardOwner does, so a view that holds the
// keyboard can be found again. The state keeps its defaults; a caller that wants focus sets it.
AccessibleNode viewNode(kit::View& view, QAccessible::Role role, QString name, QRectF frame)
{
    AccessibleNode node;
    node.key = AccessibleTree::keyOf(view);
    node.view = view.weak_from_this();
    node.role = role;
    node.name = std::move(name);
    node.frame = frame;
    return node;
}

QPointF superviewOrigin(const kit::View& view)
{
    // The view's own frame is left out, because walk adds it. A superview at y 64 with a bounds y
    // of 100, in a window at 0, gives -36.
    QPointF origin;
    for (const kit::View* up = view.superview(); up; up = up->superview())
        origin += QPointF(up->frame().x() - up->bounds().x(), up->frame().y() - up->bounds().y());
    return origin;
}

bool readsBefore(const std::shared_ptr<kit::View>& a, const std::shared_ptr<kit::View>& b)
{
    // Tops within 4 points count as one line, read left to right: of views at (200, 10) and (20,
    // 13), the second comes first.
    if (std::abs(a->frame().y() - b->frame().y()) > 4)
        return a->frame().y() < b->frame().y();
    return a->frame().x() < b->frame().x();
}

AccessibleTreeBuilder::AccessibleTreeBuilder(Scene& scene, InputRouter& input)
    : m_scene(scene), m_input(input), m_driver(input.driver())
{
}

AccessibleTree AccessibleTreeBuilder::run()
{
    // Taken before any frame is computed, since addScreen and addAlert both subtract it.
    m_lift = m_scene.inputLift();
    auto* window = dynamic_cast<kit::Window*>(&m_scene.root());
    // Has to run before the walk: walk looks up navigation bars in m_navigation, and addTable asks
    // isInMenu, which reads m_menus.
    if (window && window->rootViewController())
        collect(*window->rootViewController());
    kit::ViewController* top = window ? window->topPresentedViewController() : nullptr;
    // An alert on top becomes the whole tree; the screen beneath it gets no nodes.
    if (auto* alert = dynamic_cast<kit::AlertController*>(top)) {
        addAlert(*alert);
    } else if (top && top->isViewLoaded()) {
        // The key comes from the visible controller, so it changes when another one is shown
        // inside the same top controller. The walk still starts at the top controller's view,
        // which takes in the navigation bar around the screen.
        kit::ViewController* shown = m_driver.visibleScreen();
        addScreen(keyFor(shown ? shown->weak_from_this() : top->weak_from_this(), Part::screen), top->view(),
                  screenName(shown));
    } else if (!window) {
        addScreen(keyFor(m_scene.root().weak_from_this(), Part::screen), m_scene.root(), m_scene.root().accessibilityLabel());
    }
    findKeyboardOwner();
    // The tree is moved out, so a builder serves for one run.
    return std::move(m_tree);
}

void AccessibleTreeBuilder::collect(kit::ViewController& controller)
{
    // Without this check, collecting would ask a controller for a view that it has not loaded yet.
    if (controller.isViewLoaded()) {
        if (auto* navigation = dynamic_cast<kit::NavigationController*>(&controller))
            m_navigation[&navigation->view()] = navigation;
        auto* container = dynamic_cast<kit::SideMenuContainer*>(&controller);
        if (kit::ViewController* rear = container ? container->rearViewController() : nullptr; rear && rear->isViewLoaded())
            m_menus.insert(&rear->view());
    }
    for (const auto& child : controller.children())
        collect(*child);
    // A controller whose presentation context is another one is passed over here, so a presented
    // controller is not collected through it.
    if (&controller.presentationContext() == &controller) {
        if (kit::ViewController* presented = controller.presentedViewController())
            collect(*presented);
    }
}

std::string AccessibleTreeBuilder::screenName(kit::ViewController* shown) const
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

AccessibleNode& AccessibleTreeBuilder::add(AccessibleNode node, const Parent& parent, Keys& into)
{
    // Keys must differ within a run, since a node added under a used key replaces the former one.
    // An empty parent goes with a node listed at the top of the tree.
    node.parent = parent;
    into.push_back(node.key);
    AccessibleKey key = node.key;
    return m_tree.nodes[key] = std::move(node);
}

void AccessibleTreeBuilder::setChildren(const AccessibleKey& key, Keys children)
{
    // Must follow add for the same key, because add replaces the whole node, children included.
    m_tree.nodes[key].children = std::move(children);
}

void AccessibleTreeBuilder::addScreen(AccessibleKey key, kit::View& root, const std::string& name)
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
    Keys children;
    // The lift moves the screen up: with a superview origin of 0 and a lift of 200, a view at y
    // 500 is reported at 300. The input area is placed by its own origins, without the lift.
    walk(root, superviewOrigin(root) - QPointF(0, m_lift), key, children);
    addInputArea(key, children);
    setChildren(key, std::move(children));
}

void AccessibleTreeBuilder::walk(kit::View& view, QPointF offset, const AccessibleKey& parent, Keys& into)
{
    if (view.isHidden())
        return;
    // With an offset y of 64, a view at y 10 with a bounds y of 30 has its top at 74 and its
    // inside at 44. That inside is the offset for its subviews.
    QRectF frame(offset + QPointF(view.frame().x(), view.frame().y()), QSizeF(view.frame().width(), view.frame().height()));
    QPointF inside = frame.topLeft() - QPointF(view.bounds().x(), view.bounds().y());
    // The bar goes in ahead of the view's contents, under the same parent. There is no return,
    // because the navigation controller's view still has to be walked.
    if (auto navigation = m_navigation.find(&view); navigation != m_navigation.end())
        addNavigationBar(*navigation->second, inside, parent, into);
    // Kinds with items of their own are tested before isAccessibilityElement and return at once,
    // so the general walk below does not add their subviews as well.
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
    // An element speaks for all that is inside it, so its subviews are not walked.
    if (view.isAccessibilityElement())
        return addElement(view, frame, parent, into);
    // A copy is sorted, which leaves the view's own order, and so its drawing order, alone.
    std::vector<std::shared_ptr<kit::View>> subviews = view.subviews();
    std::stable_sort(subviews.begin(), subviews.end(), readsBefore);
    for (const auto& subview : subviews)
        walk(*subview, inside, parent, into);
}

void AccessibleTreeBuilder::addElement(kit::View& view, QRectF frame, const Parent& parent, Keys& into)
{
    // The role follows from the kind (describeKind).
    AccessibleNode node = viewNode(view, QAccessible::NoRole, qt(view.accessibilityLabel()), frame);
    node.description = qt(view.accessibilityHint());
    node.value = qt(view.accessibilityValue());
    kit::AccessibilityTraits traits = view.accessibilityTraits();
    // Set before describeKind, because describeEntry works out editable from disabled.
    node.state.disabled = kit::has(traits, kit::AccessibilityTraits::notEnabled);
    node.state.selected = kit::has(traits, kit::AccessibilityTraits::selected);
    describeKind(view, traits, node);
    add(std::move(node), parent, into);
}

void AccessibleTreeBuilder::describeKind(kit::View& view, kit::AccessibilityTraits traits, AccessibleNode& node)
{
    auto* entry = dynamic_cast<kit::TextInput*>(&view);
    bool button = kit::has(traits, kit::AccessibilityTraits::button);
    // Tested ahead of the button trait, so a switch that also carries that trait is still a check
    // box.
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
        // A field that opens a screen still holds a text (the place chosen); a button has no
        // value for a reader to read, so it says it after the name.
        if (entry && node.description.isEmpty())
            node.description = node.value;
    } else if (dynamic_cast<kit::ActivityIndicatorView*>(&view)) {
        node.role = QAccessible::ProgressBar;
        node.state.busy = true;
    } else if (kit::has(traits, kit::AccessibilityTraits::image)) {
        node.role = QAccessible::Graphic;
    } else {
        node.role = kit::has(traits, kit::AccessibilityTraits::header) ? QAccessible::Heading : QAccessible::StaticText;
    }
}

void AccessibleTreeBuilder::describeEntry(kit::TextInput& entry, kit::AccessibilityTraits traits, AccessibleNode& node)
{
    auto* field = dynamic_cast<kit::TextField*>(&entry);
    // A field with an input view of its own, such as a picker, is filled from there and not by
    // typing, so it is reported as read-only with a popup. A disabled field without one is not
    // editable either, but is not marked read-only.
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
    // Offsets in the entry are converted to offsets in the shown text, each end by itself: a range
    // at 2 of length 3 converts 2 and 5.
    kit::TextRange selected = entry.selectedRange();
    node.selectionStart = shownOffset(entry, selected.location);
    node.selectionEnd = shownOffset(entry, selected.location + selected.length);
    node.caret = node.selectionEnd;
}

void AccessibleTreeBuilder::addNavigationBar(kit::NavigationController& navigation, QPointF inside,
                                             const AccessibleKey& parent, Keys& into)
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
    Keys children;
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
            // The back button has no bar item to be keyed by, so the navigation controller is the
            // owner; findKeyboardOwner builds the same key from backOf.
            button.key = keyFor(navigation.weak_from_this(), Part::backButton);
            std::string title = state.backButtonTitle.value_or("");
            QString back = QString::fromStdString(kit::localized("kit", "Back"));
            // With a back title of "Places" the name is "Places" and the description the localized
            // "Back"; with no title both are "Back".
            button.name = title.empty() ? back : qt(title);
            button.description = back;
        }
        add(std::move(button), key, children);
    }
    setChildren(key, std::move(children));
}

void AccessibleTreeBuilder::addInputArea(const AccessibleKey& screen, Keys& into)
{
    auto area = m_scene.inputArea();
    if (!area)
        return;
    // A picker here serves the field being edited, so it takes the first responder's label as its
    // name, which is empty when there is no responder.
    std::string name = kit::View::firstResponder() ? kit::View::firstResponder()->accessibilityLabel() : std::string();
    // Views other than pickers go through walk, which adds the view's frame origin, so that is
    // subtracted first: a view at y 20 to be placed at 450 gets an offset of 430.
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

void AccessibleTreeBuilder::addAlert(kit::AlertController& alert)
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
    // Starts from a null rectangle, which united ignores, so the result is the smallest rectangle
    // around all the panels.
    for (const QRectF& box : panel.panels())
        node.frame = node.frame.united(box);
    node.actions = {setFocus()};
    AccessibleKey key = node.key;
    m_tree.alert = key;
    add(std::move(node), std::nullopt, m_tree.top);
    Keys children;
    if (alert.message() && !alert.message()->empty()) {
        AccessibleNode message;
        message.key = keyFor(alert.weak_from_this(), Part::alertMessage);
        message.role = QAccessible::StaticText;
        message.name = qt(*alert.message());
        message.frame = panel.messageRect();
        add(std::move(message), key, children);
    }
    // The fields are real views, so they are walked and lifted like a screen's, while the message
    // and buttons use the panel's rectangles as they are.
    for (const auto& field : alert.textFields())
        walk(*field, superviewOrigin(*field) - QPointF(0, m_lift), key, children);
    for (const AlertPanel::Button& button : panel.buttons())
        addAlertAction(alert, button, sheet, key, children);
    setChildren(key, std::move(children));
}

void AccessibleTreeBuilder::addAlertAction(kit::AlertController& alert, const AlertPanel::Button& button, bool sheet,
                                           const AccessibleKey& parent, Keys& into)
{
    // The panel's button carries a title and no action, so the action is found by title. It owns
    // the key, as in findKeyboardOwner.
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

void AccessibleTreeBuilder::findKeyboardOwner()
{
    std::optional<AccessibleKey> owner;
    // A first responder takes precedence, and the ringed stop is asked for when there is none.
    // Within a stop, the first one set of control, bar item, back button and alert decides.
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
    // The owner may lie outside the tree, such as a field on the screen beneath an alert;
    // keyboardOwner is then not set, so it does not name a node that is not there.
    if (owner && m_tree.nodes.contains(*owner))
        m_tree.keyboardOwner = owner;
}

}
