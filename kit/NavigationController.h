#pragma once

// NavigationController: a stack of screens with a navigation bar. The top screen fills the
// screen; the bar shows its navigation item and, when there is a screen below, a back
// button that pops it.
//
//   auto navigation = std::make_shared<kit::NavigationController>(login);
//   navigation->pushViewController(newUser, kit::Animated::yes);
//   navigation->setNavigationBarHidden(true, kit::Animated::no);
//
// While the navigation controller is on screen, a push runs top.viewWillDisappear,
// pushed.viewWillAppear, top.viewDidDisappear, pushed.viewDidAppear; a pop the same with
// the roles swapped. Off screen, the stack only changes. Pushing a screen that is already
// in a stack (or is presented) is logged and ignored.
//
// Every change of the stack or of the bar is reported to the renderers.

#include "kit/ViewController.h"

#include <optional>
#include <string>
#include <vector>

namespace kit {

// What the navigation bar shows now.
struct NavigationBarState {
    bool hidden = false;
    std::string title;
    // None when no back button shows (root screen, hidesBackButton, or left items).
    std::optional<std::string> backButtonTitle;
    std::vector<BarButtonItemPtr> leftItems;
    std::vector<BarButtonItemPtr> rightItems;
};

class NavigationController : public ViewController {
public:
    static constexpr double barHeight = 44;

    NavigationController() = default;
    explicit NavigationController(std::shared_ptr<ViewController> root);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_stack; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, Animated animated);
    ViewController* topViewController() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }
    // The top screen, or what the navigation controller presents over it.
    ViewController* visibleViewController();

    void pushViewController(std::shared_ptr<ViewController> controller, Animated animated);
    // Returns the popped screen; null (and nothing happens) on the root screen.
    std::shared_ptr<ViewController> popViewController(Animated animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(Animated animated);

    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, Animated animated);
    NavigationBarState navigationBar() const;

    // A person's tap on the back button: pops when the bar shows one. Returns whether it did.
    bool backButtonPressed();

    ViewController* shownChild() const override { return topViewController(); }

protected:
    void loadView() override;
    std::vector<ViewController*> appearanceChildren() const override;

private:
    void replaceTop(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                    std::vector<std::shared_ptr<ViewController>> stack, Animated animated);
    void adopt(const std::shared_ptr<ViewController>& controller);
    void release(ViewController& controller);
    void notifyChanged();

    std::vector<std::shared_ptr<ViewController>> m_stack;
    bool m_barHidden = false;
};

}
