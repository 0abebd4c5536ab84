/*
 * Passes each change in the kit on to the subscribed renderers, in the order they subscribed. A
 * Subscription is the move-only handle that keeps a renderer listed: destroying, cancelling or
 * overwriting it removes the entry. The first entry makes the hub the views' observer, and
 * removing the last gives that place up. The list and the handles hold plain pointers, so both the
 * hub and the renderer must outlive the Subscription.
 */
#include "kit/RenderHub.h"

#include "kit/Application.h"

#include <algorithm>
#include <utility>

namespace kit {

// Empties the source, so that its destructor does not unsubscribe the renderer that now belongs to
// this handle.
RenderHub::Subscription::Subscription(Subscription&& other) noexcept
    : m_hub(std::exchange(other.m_hub, nullptr)), m_renderer(std::exchange(other.m_renderer, nullptr))
{
}

RenderHub::Subscription& RenderHub::Subscription::operator=(Subscription&& other) noexcept
{
    // Moving a handle onto itself would otherwise cancel the subscription it holds.
    if (this != &other) {
        cancel();
        m_hub = std::exchange(other.m_hub, nullptr);
        m_renderer = std::exchange(other.m_renderer, nullptr);
    }
    return *this;
}

RenderHub::Subscription::~Subscription() { cancel(); }

void RenderHub::Subscription::cancel()
{
    if (m_hub && m_renderer)
        m_hub->unsubscribe(*m_renderer);
    m_hub = nullptr;
    m_renderer = nullptr;
}

RenderHub::~RenderHub()
{
    // With no subscribers here the observer's place may belong to another hub, so it is left
    // alone.
    if (!m_renderers.empty())
        View::setObserver(nullptr);
}

RenderHub::Subscription RenderHub::subscribe(Renderer& renderer)
{
    if (m_renderers.empty())
        View::setObserver(this);
    m_renderers.push_back(&renderer);
    return Subscription(*this, renderer);
}

void RenderHub::unsubscribe(Renderer& renderer)
{
    auto found = std::find(m_renderers.begin(), m_renderers.end(), &renderer);
    if (found == m_renderers.end())
        return;
    m_renderers.erase(found);
    if (m_renderers.empty())
        View::setObserver(nullptr);
}

template<typename Call>
void RenderHub::tell(Call call)
{
    // A renderer may change the subscriptions while it is told: tell a snapshot, skipping
    // those that left meanwhile.
    auto renderers = m_renderers;
    // With A, B and C listed, if A's call removes B, then B is skipped and C is still told; a
    // renderer added meanwhile is first told of the next change.
    for (Renderer* renderer : renderers) {
        if (std::find(m_renderers.begin(), m_renderers.end(), renderer) != m_renderers.end())
            call(*renderer);
    }
}

void RenderHub::viewChanged(View& view)
{
    bool isStatusBar = &view == &Application::shared().statusBarView();
    tell([&](Renderer& renderer) {
        renderer.viewChanged(view);
        if (isStatusBar)
            renderer.statusBarChanged(view);
    });
}

void RenderHub::subviewsChanged(View& view)
{
    tell([&](Renderer& renderer) { renderer.subviewsChanged(view); });
}

void RenderHub::presented(ViewController& presenter, ViewController& presented)
{
    tell([&](Renderer& renderer) { renderer.presented(presenter, presented); });
}

void RenderHub::dismissed(ViewController& presenter, ViewController& presented)
{
    tell([&](Renderer& renderer) { renderer.dismissed(presenter, presented); });
}

void RenderHub::navigationChanged(NavigationController& navigation)
{
    tell([&](Renderer& renderer) { renderer.navigationChanged(navigation); });
}

void RenderHub::navigationItemChanged(ViewController& controller)
{
    tell([&](Renderer& renderer) { renderer.navigationItemChanged(controller); });
}

void RenderHub::transitionTaken(ViewController& source, const std::string& identifier, ViewController& destination)
{
    tell([&](Renderer& renderer) { renderer.transitionTaken(source, identifier, destination); });
}

void RenderHub::rootViewControllerChanged(Window& window)
{
    tell([&](Renderer& renderer) { renderer.rootViewControllerChanged(window); });
}

void RenderHub::interactionIgnoringChanged(bool ignoring)
{
    tell([&](Renderer& renderer) { renderer.interactionIgnoringChanged(ignoring); });
}

}
