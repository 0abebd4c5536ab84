#pragma once

// ViewController: one screen. It owns its root view, builds it once on first access, and
// is told when it comes on screen and goes away.
//
//   class LoginViewController : public kit::ViewController {
//       void viewDidLoad() override { ViewController::viewDidLoad(); ... }
//       void viewDidAppear(kit::Animated animated) override { ViewController::viewDidAppear(animated); ... }
//   };
//
// Controllers live in std::shared_ptr: a window, a container or a presenter owns them; a
// child points back to its parent, and a presented controller to its presenter, without
// owning it.
//
// Loading: the first call of view() calls loadView() (a screen's interface description
// overrides it, or gives a layout builder; the default is an empty 375x667 view) and then
// viewDidLoad(), exactly once in the controller's life.
//
// Appearance: the four callbacks come in the platform's order. Pushing B over A (or
// presenting B full screen from A): A.viewWillDisappear, B.viewWillAppear,
// A.viewDidDisappear, B.viewDidAppear; popping or dismissing runs the same with the roles
// swapped. A container forwards its own appearance to the children it shows
// (appearanceChildren()). Alerts are presented over the current context: the presenter
// stays on screen and gets no callbacks.
//
// Presentation: present() puts a controller over this screen; one presentation at a time
// per presenter (a second one while one is shown is logged and ignored, as the platform
// does). Presentations belong to the outermost container of the presenter (its
// presentation context), so a screen inside a navigation stack sees them too. A presenter
// whose view is not in the window cannot present (logged, ignored). Completions run later,
// on the run loop.
//
// Transitions: performSegue(identifier, sender) looks the identifier up in this
// controller's TransitionTable (its own, else the one registered for its class with the
// Application), builds the destination, calls prepare() on this controller before the
// destination's view loads, and then shows the destination. An unknown identifier is
// logged and nothing happens.

#include "kit/Animated.h"
#include "kit/Geometry.h"
#include "kit/NavigationItem.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class NavigationController;
class Segue;
class TransitionTable;
class View;
class Window;

enum class ModalPresentationStyle {
    fullScreen,          // covers the presenter, which disappears
    overCurrentContext,  // drawn over the presenter, which stays (alerts, action sheets)
};

enum class AppearanceState { disappeared, appearing, appeared, disappearing };

// The screen size every root view starts with.
inline constexpr Size screenSize{375, 667};

class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    using LayoutBuilder = std::function<std::shared_ptr<View>(ViewController&)>;
    using Completion = std::function<void()>;

    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The root view; loads it on first access.
    View& view();
    std::shared_ptr<View> viewPointer();
    bool isViewLoaded() const { return m_view != nullptr; }
    // For loadView() overrides: installs the root view.
    void setView(std::shared_ptr<View> view);
    // Used by the default loadView(); set it before the view loads.
    void setLayoutBuilder(LayoutBuilder builder) { m_layoutBuilder = std::move(builder); }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    NavigationItem& navigationItem() { return m_navigationItem; }
    const NavigationItem& navigationItem() const { return m_navigationItem; }

    // Containment.
    ViewController* parent() const { return m_parent; }
    const std::vector<std::shared_ptr<ViewController>>& children() const { return m_children; }
    void addChild(std::shared_ptr<ViewController> child);
    void removeFromParent();
    // The nearest enclosing navigation controller, or null.
    NavigationController* navigationController() const;
    // The outermost container: where presentations of this controller are held.
    ViewController& presentationContext();

    // Presentation.
    ViewController* presentedViewController();
    ViewController* presentingViewController() const { return m_presenting; }
    ModalPresentationStyle modalPresentationStyle() const { return m_modalPresentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style) { m_modalPresentationStyle = style; }
    void present(std::shared_ptr<ViewController> controller, Animated animated, Completion completion = {});
    // Dismisses what this controller's context presents, or, when it presents nothing,
    // this controller's own presentation.
    void dismiss(Animated animated, Completion completion = {});

    // Transitions.
    void setTransitionTable(std::shared_ptr<const TransitionTable> table) { m_transitions = std::move(table); }
    const TransitionTable* transitionTable() const;
    void performSegue(const std::string& identifier, std::any sender = {});
    // Takes the transition that the interface description tied to the table with
    // accessibility identifier `tableIdentifier`, if any. Returns whether one was taken.
    bool performRowTransition(const std::string& tableIdentifier, std::any sender = {});

    // Appearance, as driven by the platform (windows, containers, presentations).
    enum class Appearance { appearing, disappearing };
    void beginAppearanceTransition(Appearance appearance, Animated animated);
    void endAppearanceTransition();
    AppearanceState appearanceState() const { return m_appearanceState; }
    bool isOnScreen() const { return m_appearanceState == AppearanceState::appeared; }

    // The child that fills this container's screen (navigation: the top), or null.
    virtual ViewController* shownChild() const { return nullptr; }

protected:
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(Animated) {}
    virtual void viewDidAppear(Animated) {}
    virtual void viewWillDisappear(Animated) {}
    virtual void viewDidDisappear(Animated) {}
    // Runs before the destination's view loads; hand values over here.
    virtual void prepare(Segue&, const std::any& /*sender*/) {}
    // The children that share this controller's appearance; by default all of them.
    virtual std::vector<ViewController*> appearanceChildren() const;

private:
    friend class NavigationController;
    void setParent(ViewController* parent) { m_parent = parent; }
    void presentNow(const std::shared_ptr<ViewController>& controller, Animated animated);
    void dismissPresented(Animated animated);
    std::vector<std::shared_ptr<ViewController>> appearanceChildrenKeptAlive() const;

    std::shared_ptr<View> m_view;
    bool m_loading = false;
    LayoutBuilder m_layoutBuilder;
    std::string m_title;
    NavigationItem m_navigationItem;
    ViewController* m_parent = nullptr;
    std::vector<std::shared_ptr<ViewController>> m_children;
    std::shared_ptr<ViewController> m_presented;
    ViewController* m_presenting = nullptr;
    ModalPresentationStyle m_modalPresentationStyle = ModalPresentationStyle::fullScreen;
    std::shared_ptr<const TransitionTable> m_transitions;
    AppearanceState m_appearanceState = AppearanceState::disappeared;
    Animated m_appearanceAnimated = Animated::no;
};

}
