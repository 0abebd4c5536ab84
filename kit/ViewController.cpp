#include "kit/ViewController.h"

#include "kit/Application.h"
#include "base/Log.h"
#include "kit/NavigationController.h"
#include "kit/RenderHub.h"
#include "kit/RunLoop.h"
#include "kit/Segue.h"
#include "kit/TransitionTable.h"
#include "kit/View.h"
#include "kit/Window.h"
#include "kit/DeviceSettings.h"
#include "kit/TextSizeAdjustment.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace kit {

namespace {

// Posting rather than calling means the completion does not run inside present() or dismiss(). An
// empty one is dropped.
void runLater(ViewController::Completion completion)
{
    if (completion)
        RunLoop::main().post(std::move(completion));
}

std::string describe(const ViewController& controller)
{
    int status = 0;
    // The demangler returns a malloc'd buffer, hence std::free as the deleter. If it fails, the
    // raw type name is used. The reference is to a polymorphic type, so typeid names the actual
    // subclass.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(typeid(controller).name(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(controller).name());
}

}

ViewController::ViewController() : m_navigationItem(*this) {}

ViewController::~ViewController()
{
    for (auto& child : m_children)
        child->m_parent = nullptr;
    if (m_presented)
        m_presented->m_presenting = nullptr;
}

View& ViewController::view()
{
    return *viewPointer();
}

std::shared_ptr<View> ViewController::viewPointer()
{
    // m_loading stops a loadView() that asks for the view from starting a second load; until
    // setView() is called it gets null here. The flag drops before viewDidLoad(), when m_view is
    // already set, so that callback can use view() freely.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        if (!m_view)
            m_view = std::make_shared<View>(Rect({0, 0}, screenSize));
        m_loading = false;
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    m_view = std::move(view);
}

void ViewController::loadView()
{
    if (!m_layoutBuilder)
        return;
    setView(m_layoutBuilder(*this));
    // Laid out for the standard text size; the person's may be larger.
    if (m_view)
        adjustScreenForTextSize(*m_view, DeviceSettings::textScale());
}

void ViewController::setTitle(std::string title)
{
    if (title == m_title)
        return;
    m_title = std::move(title);
    Application::shared().renderHub().navigationItemChanged(*this);
}

void ViewController::addChild(std::shared_ptr<ViewController> child)
{
    // Adding a child again to the same parent leaves its place in the list alone. One from another
    // parent is detached first.
    if (!child || child.get() == this || child->m_parent == this)
        return;
    child->removeFromParent();
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

void ViewController::removeFromParent()
{
    ViewController* parent = m_parent;
    if (!parent)
        return;
    auto self = weak_from_this().lock();   // stay alive while this runs
    m_parent = nullptr;
    std::erase_if(parent->m_children, [this](const auto& child) { return child.get() == this; });
}

NavigationController* ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller asking for its own gets an
    // enclosing one or null.
    for (ViewController* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent) {
        if (auto* navigation = dynamic_cast<NavigationController*>(ancestor))
            return navigation;
    }
    return nullptr;
}

ViewController& ViewController::presentationContext()
{
    ViewController* context = this;
    while (context->m_parent)
        context = context->m_parent;
    return *context;
}

ViewController* ViewController::presentedViewController()
{
    return presentationContext().m_presented.get();
}

void ViewController::present(std::shared_ptr<ViewController> controller, Animated animated, Completion completion)
{
    if (!controller)
        return;
    ViewController& context = presentationContext();
    // A refused presentation returns before runLater(), so its completion is not run.
    if (context.m_presented) {
        base::log("Warning: attempt to present " + describe(*controller) + " on " + describe(context)
            + " which is already presenting " + describe(*context.m_presented));
        return;
    }
    if (controller->m_presenting || controller->m_parent || controller.get() == &context) {
        base::log("Warning: attempt to present " + describe(*controller) + " which is already shown");
        return;
    }
    // isViewLoaded() is tested first because view() would load the view just to find that it is in
    // no window.
    if (!context.isViewLoaded() || !Window::of(context.view())) {
        base::log("Warning: attempt to present " + describe(*controller) + " on " + describe(context)
            + " whose view is not in the window hierarchy");
        return;
    }
    context.presentNow(controller, animated);
    runLater(std::move(completion));
}

void ViewController::presentNow(const std::shared_ptr<ViewController>& controller, Animated animated)
{
    // A callback below may take this screen out of the window (a new root, say).
    auto self = weak_from_this().lock();
    Window* window = Window::of(view());
    bool covers = controller->m_modalPresentationStyle == ModalPresentationStyle::fullScreen;
    // Set before any callback, so a present() made from one of them finds the context occupied and
    // is refused.
    m_presented = controller;
    controller->m_presenting = this;
    // Begin and end calls interleave: for B full screen over A the order is A will disappear, B
    // will appear, A did disappear, B did appear. For overCurrentContext A's two calls are skipped
    // and it stays appeared.
    if (covers)
        beginAppearanceTransition(Appearance::disappearing, animated);
    controller->beginAppearanceTransition(Appearance::appearing, animated);
    window->addSubview(controller->viewPointer());
    if (covers)
        endAppearanceTransition();
    controller->endAppearanceTransition();
    Application::shared().renderHub().presented(*this, *controller);
}

void ViewController::dismiss(Animated animated, Completion completion)
{
    auto self = weak_from_this().lock();
    ViewController& context = presentationContext();
    // If A presents B and B presents C, dismiss() on B or C removes C, while on A it removes C and
    // then B. With nothing to dismiss, the completion is still posted.
    if (context.m_presented)
        context.dismissPresented(animated);
    else if (context.m_presenting)
        context.m_presenting->dismissPresented(animated);
    runLater(std::move(completion));
}

void ViewController::dismissPresented(Animated animated)
{
    // A callback below may take this screen out of the window (a new root, say).
    auto self = weak_from_this().lock();
    // This copy keeps the presented controller alive after m_presented is reset, through its last
    // callback and the hub's notice.
    auto presented = m_presented;
    if (!presented)
        return;
    // Whatever the presented screen presents goes first, as on the platform.
    if (presented->m_presented)
        presented->dismissPresented(Animated::no);
    bool covers = presented->m_modalPresentationStyle == ModalPresentationStyle::fullScreen;
    presented->beginAppearanceTransition(Appearance::disappearing, animated);
    if (covers)
        beginAppearanceTransition(Appearance::appearing, animated);
    if (presented->isViewLoaded())
        presented->view().removeFromSuperview();
    // Both links are cleared before the end calls, so a viewDidAppear() or viewDidDisappear() can
    // already present something new.
    m_presented.reset();
    presented->m_presenting = nullptr;
    presented->endAppearanceTransition();
    if (covers)
        endAppearanceTransition();
    Application::shared().renderHub().dismissed(*this, *presented);
}

const TransitionTable* ViewController::transitionTable() const
{
    // A table set on this controller wins over the one registered for its actual class.
    if (m_transitions)
        return m_transitions.get();
    return Application::shared().transitionsForClass(typeid(*this));
}

void ViewController::performSegue(const std::string& identifier, std::any sender)
{
    const TransitionTable* table = transitionTable();
    const Transition* transition = table ? table->find(identifier) : nullptr;
    if (!transition) {
        base::log("Error: " + describe(*this) + " has no transition with identifier '" + identifier + "'");
        return;
    }
    // Only a custom transition may go without a destination of its own (back to a screen
    // that is already there, say).
    auto destination = transition->makeDestination ? transition->makeDestination() : nullptr;
    bool custom = transition->kind == TransitionKind::custom;
    if (!destination && !custom) {
        base::log("Error: transition '" + identifier + "' made no destination");
        return;
    }
    auto self = weak_from_this().lock();   // stay alive while this runs
    Segue segue(identifier, transition->kind, *this, destination);
    // The destination's view has not been requested here yet, so values handed over now are in
    // place for its viewDidLoad().
    prepare(segue, sender);
    // A custom transition without a destination leaves every screen where it is: there is
    // nothing to tell a renderer.
    if (destination)
        Application::shared().renderHub().transitionTaken(*this, identifier, *destination);
    switch (transition->kind) {
    case TransitionKind::push:
        // A push from a screen outside any navigation controller falls back to a presentation.
        if (auto* navigation = navigationController())
            navigation->pushViewController(destination, Animated::yes);
        else
            present(destination, Animated::yes);
        break;
    case TransitionKind::present:
        present(destination, Animated::yes);
        break;
    case TransitionKind::replaceRoot:
        Application::shared().window().setRootViewController(destination);
        break;
    case TransitionKind::custom:
        if (transition->perform)
            transition->perform(segue);
        break;
    }
}

bool ViewController::performRowTransition(const std::string& tableIdentifier, std::any sender)
{
    const TransitionTable* table = transitionTable();
    auto identifier = table ? table->rowTransition(tableIdentifier) : std::nullopt;
    if (!identifier)
        return false;
    performSegue(*identifier, std::move(sender));
    return true;
}

void ViewController::beginAppearanceTransition(Appearance appearance, Animated animated)
{
    bool appearing = appearance == Appearance::appearing;
    // Repeated begins in the same direction are ignored, but a reversal is accepted: a begin with
    // disappearing while still appearing sends viewWillDisappear(), and the next end sends
    // viewDidDisappear() with no viewDidAppear() between.
    if (appearing && (m_appearanceState == AppearanceState::appeared || m_appearanceState == AppearanceState::appearing))
        return;
    if (!appearing && (m_appearanceState == AppearanceState::disappeared || m_appearanceState == AppearanceState::disappearing))
        return;
    auto self = weak_from_this().lock();   // a callback may release this screen
    m_appearanceState = appearing ? AppearanceState::appearing : AppearanceState::disappearing;
    m_appearanceAnimated = animated;
    // Forces the load, so viewDidLoad() comes before the first viewWillAppear().
    view();
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    for (const auto& child : appearanceChildrenKeptAlive())
        child->beginAppearanceTransition(appearance, animated);
}

void ViewController::endAppearanceTransition()
{
    auto self = weak_from_this().lock();   // a callback may release this screen
    // The state left by the begin call decides which callback is due. In a settled state there is
    // none, and the children are not told either.
    if (m_appearanceState == AppearanceState::appearing) {
        m_appearanceState = AppearanceState::appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearanceState == AppearanceState::disappearing) {
        m_appearanceState = AppearanceState::disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        return;
    }
    for (const auto& child : appearanceChildrenKeptAlive())
        child->endAppearanceTransition();
}

std::vector<std::shared_ptr<ViewController>> ViewController::appearanceChildrenKeptAlive() const
{
    std::vector<std::shared_ptr<ViewController>> children;
    for (ViewController* child : appearanceChildren()) {
        // Owning copies let the loops above survive callbacks that add, remove or release
        // children. A child not held by a shared pointer gives null here and is left out.
        if (auto kept = child->weak_from_this().lock())
            children.push_back(std::move(kept));
    }
    return children;
}

std::vector<ViewController*> ViewController::appearanceChildren() const
{
    std::vector<ViewController*> children;
    for (const auto& child : m_children)
        children.push_back(child.get());
    return children;
}

}
