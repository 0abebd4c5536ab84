/*
 * Keeps a stack of child screens whose last entry is the top, and carries a change of that stack
 * through to appearance calls, the view hierarchy and the renderers. Setting, pushing and popping
 * each work out the new stack and hand it, with the old and new top, to replaceTop(), which alone
 * writes m_stack. Of the bar only the hidden flag is stored: navigationBar() works the rest out
 * from the top two screens whenever it is asked.
 */
#include "kit/Localization.h"
#include "kit/NavigationController.h"

#include "kit/Application.h"
#include "base/Log.h"
#include "kit/RenderHub.h"
#include "kit/View.h"

#include <algorithm>
#include <utility>

namespace kit {

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
{
    if (root)
        setViewControllers({std::move(root)}, Animated::no);
}

ViewController* NavigationController::visibleViewController()
{
    if (ViewController* presented = presentedViewController())
        return presented;
    return topViewController();
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, Animated animated)
{
    // Nulls go first, so a list of nothing but nulls empties the stack. A screen whose parent is
    // already this controller is accepted, since the new list may keep some of the old one. The
    // first refused screen ends the call with the stack as it was.
    std::erase(controllers, nullptr);
    for (const auto& controller : controllers) {
        bool elsewhere = controller->parent() && controller->parent() != this;
        if (elsewhere || controller->presentingViewController() || controller.get() == this) {
            base::log("Warning: cannot put a screen that is shown elsewhere on a navigation stack");
            return;
        }
    }
    auto from = m_stack.empty() ? nullptr : m_stack.back();
    auto to = controllers.empty() ? nullptr : controllers.back();
    replaceTop(from, to, std::move(controllers), animated);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, Animated animated)
{
    if (!controller)
        return;
    // Stricter than setViewControllers(): a screen with this controller as its parent is refused
    // too, so one already in the stack cannot be pushed again.
    if (controller->parent() || controller->presentingViewController() || controller.get() == this) {
        base::log("Warning: pushing a screen that is already shown is not supported");
        return;
    }
    auto stack = m_stack;
    stack.push_back(controller);
    replaceTop(m_stack.empty() ? nullptr : m_stack.back(), controller, std::move(stack), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(Animated animated)
{
    if (m_stack.size() < 2)
        return nullptr;
    // This copy keeps the screen alive for the caller once replaceTop() has dropped it from the
    // stack.
    auto popped = m_stack.back();
    auto stack = m_stack;
    stack.pop_back();
    auto revealed = stack.back();
    replaceTop(popped, revealed, std::move(stack), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(Animated animated)
{
    if (m_stack.size() < 2)
        return {};
    // Bottom to top without the root: [A, B, C] returns [B, C]. Only C and A change places on
    // screen, so B is released without appearance calls from replaceTop().
    std::vector<std::shared_ptr<ViewController>> popped(m_stack.begin() + 1, m_stack.end());
    replaceTop(m_stack.back(), m_stack.front(), {m_stack.front()}, animated);
    return popped;
}

void NavigationController::replaceTop(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                                      std::vector<std::shared_ptr<ViewController>> stack, Animated animated)
{
    // lock() gives null where shared_from_this() would throw: the constructor gets here before a
    // shared_ptr owns the object.
    auto self = weak_from_this().lock();   // stay alive while this runs
    bool onScreen = appearanceState() == AppearanceState::appeared;
    // While the stack itself is coming on screen, the new top joins its appearance.
    bool comingOnScreen = appearanceState() == AppearanceState::appearing;
    // With an unchanged top, such as [A, B, C] set to [A, C], B is released and the renderers are
    // told, but no appearance call is made and no view moves.
    bool topChanges = from != to;
    for (const auto& controller : stack)
        adopt(controller);
    // This runs before m_stack changes, so a screen asked to disappear still finds the old stack,
    // while the new top already has its parent.
    if ((onScreen || comingOnScreen) && topChanges) {
        if (from)
            from->beginAppearanceTransition(Appearance::disappearing, animated);
        if (to)
            to->beginAppearanceTransition(Appearance::appearing, animated);
    }
    // The old vector has to live until the end of the function: popToRootViewController() passes
    // `from` and `to` as references to elements of m_stack, and the move hands those elements to
    // `old`.
    auto old = std::exchange(m_stack, std::move(stack));
    for (const auto& controller : old) {
        if (std::find(m_stack.begin(), m_stack.end(), controller) == m_stack.end())
            release(*controller);
    }
    // Without a loaded view there is nothing to swap; loadView() adds whichever screen is on top
    // when it runs.
    if (isViewLoaded() && topChanges) {
        if (from && from->isViewLoaded())
            from->view().removeFromSuperview();
        if (to)
            view().addSubview(to->viewPointer());
    }
    if (onScreen && topChanges) {
        if (from)
            from->endAppearanceTransition();
        if (to)
            to->endAppearanceTransition();
    } else if (comingOnScreen && topChanges && from) {
        // The old top is no longer in appearanceChildren(), so its disappearance is completed
        // here. The new top is left in its appearing state, to finish together with this
        // controller.
        from->endAppearanceTransition();
    }
    notifyChanged();
}

void NavigationController::adopt(const std::shared_ptr<ViewController>& controller)
{
    if (controller->parent() != this)
        addChild(controller);
}

void NavigationController::release(ViewController& controller)
{
    // A screen that has another parent by now keeps it.
    if (controller.parent() == this)
        controller.removeFromParent();
}

void NavigationController::setNavigationBarHidden(bool hidden, Animated)
{
    // Setting the same value again reports nothing. The animation argument is unused, and the
    // report to the renderers carries only this controller.
    if (hidden == m_barHidden)
        return;
    m_barHidden = hidden;
    notifyChanged();
}

NavigationBarState NavigationController::navigationBar() const
{
    NavigationBarState bar;
    bar.hidden = m_barHidden;
    ViewController* top = topViewController();
    if (!top)
        return bar;
    const NavigationItem& item = top->navigationItem();
    bar.title = item.title().empty() ? top->title() : item.title();
    bar.leftItems = item.leftBarButtonItems();
    bar.rightItems = item.rightBarButtonItems();
    // Left items take the place of the back button, so a screen that sets its own has none.
    if (m_stack.size() >= 2 && !item.hidesBackButton() && bar.leftItems.empty()) {
        const ViewController& below = *m_stack[m_stack.size() - 2];
        const NavigationItem& belowItem = below.navigationItem();
        std::string title = belowItem.title().empty() ? below.title() : belowItem.title();
        // The title set on the lower screen's back item wins over its bar title, which wins over
        // its own title. If the winner is empty, the translated "Back" is shown.
        if (belowItem.backBarButtonItem() && belowItem.backBarButtonItem()->title())
            title = *belowItem.backBarButtonItem()->title();
        bar.backButtonTitle = title.empty() ? localized("kit", "Back") : title;
    }
    return bar;
}

bool NavigationController::backButtonPressed()
{
    NavigationBarState bar = navigationBar();
    // The hidden flag is checked apart from the title, because navigationBar() fills in a back
    // title even for a hidden bar.
    if (bar.hidden || !bar.backButtonTitle)
        return false;
    return popViewController(Animated::yes) != nullptr;
}

void NavigationController::loadView()
{
    setView(std::make_shared<View>(Rect({0, 0}, screenSize)));
    if (ViewController* top = topViewController())
        view().addSubview(top->viewPointer());
}

// Only the top screen is listed; the ones below it take no part when this controller appears or
// disappears.
std::vector<ViewController*> NavigationController::appearanceChildren() const
{
    if (ViewController* top = topViewController())
        return {top};
    return {};
}

void NavigationController::notifyChanged()
{
    Application::shared().renderHub().navigationChanged(*this);
}

}
