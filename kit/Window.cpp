/*
 * Holds the root controller and steers the appearance transitions around each change of root. The
 * shown flag decides how much happens: before makeKeyAndVisible a new root is stored without its
 * view being added; afterwards the view goes in between the begin and end of its transition. A
 * completed change or first showing ends by telling the render hub.
 */
#include "kit/Window.h"

#include "kit/Application.h"
#include "kit/RenderHub.h"
#include "kit/ViewController.h"

namespace kit {

Window::Window(Rect frame) : View(frame) {}

Window::~Window() = default;

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    if (controller == m_rootViewController)
        return;
    // This copy keeps the old root alive after the member is overwritten, since its transition
    // ends only once its view is out and the new one is in.
    auto old = m_rootViewController;
    if (old && m_shown) {
        tearDownPresentations(*old);
        old->beginAppearanceTransition(ViewController::Appearance::disappearing, Animated::no);
    }
    if (controller && m_shown)
        controller->beginAppearanceTransition(ViewController::Appearance::appearing, Animated::no);
    if (old && old->isViewLoaded())
        old->view().removeFromSuperview();
    m_rootViewController = controller;
    if (controller && m_shown)
        addSubview(controller->viewPointer());
    if (old && m_shown)
        old->endAppearanceTransition();
    if (controller && m_shown)
        controller->endAppearanceTransition();
    Application::shared().renderHub().rootViewControllerChanged(*this);
}

void Window::makeKeyAndVisible()
{
    if (m_shown)
        return;
    m_shown = true;
    auto root = m_rootViewController;
    if (!root)
        return;
    root->beginAppearanceTransition(ViewController::Appearance::appearing, Animated::no);
    // Beginning the transition may run code that replaces the root, so the view is added only if
    // this root is still the current one.
    if (root == m_rootViewController)
        addSubview(root->viewPointer());
    root->endAppearanceTransition();
    Application::shared().renderHub().rootViewControllerChanged(*this);
}

ViewController* Window::topPresentedViewController() const
{
    ViewController* top = m_rootViewController.get();
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

Window* Window::of(View& view)
{
    return dynamic_cast<Window*>(&view.rootView());
}

void Window::reset()
{
    if (m_rootViewController)
        tearDownPresentations(*m_rootViewController);
    while (!subviews().empty())
        subviews().back()->removeFromSuperview();
    m_rootViewController.reset();
    m_shown = false;
}

void Window::tearDownPresentations(ViewController& root)
{
    if (root.presentedViewController())
        root.dismiss(Animated::no);
}

}
