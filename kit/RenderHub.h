#pragma once

// RenderHub: fans the kit's changes out to every subscribed Renderer. The application
// holds the one hub (Application::shared().renderHub()); while anyone is subscribed the
// hub is the views' observer.
//
//   kit::RenderHub::Subscription subscription = hub.subscribe(renderer);
//   // ... the renderer is told until `subscription` is destroyed.
//
// A renderer may subscribe or unsubscribe others while it is being told; one that leaves
// is not told any more. Views have one observer: a hub takes that place while it has
// subscribers and gives it up when the last one leaves, so use the application's hub.

#include "kit/Renderer.h"
#include "kit/View.h"

#include <vector>

namespace kit {

class RenderHub : public ViewObserver {
public:
    class [[nodiscard]] Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription();
        void cancel();

    private:
        friend class RenderHub;
        Subscription(RenderHub& hub, Renderer& renderer) : m_hub(&hub), m_renderer(&renderer) {}
        RenderHub* m_hub = nullptr;
        Renderer* m_renderer = nullptr;
    };

    RenderHub() = default;
    ~RenderHub() override;
    RenderHub(const RenderHub&) = delete;
    RenderHub& operator=(const RenderHub&) = delete;

    Subscription subscribe(Renderer& renderer);
    std::size_t subscriberCount() const { return m_renderers.size(); }

    // Reports, called by the kit.
    void viewChanged(View& view) override;
    void subviewsChanged(View& view) override;
    void presented(ViewController& presenter, ViewController& presented);
    void dismissed(ViewController& presenter, ViewController& presented);
    void navigationChanged(NavigationController& navigation);
    void navigationItemChanged(ViewController& controller);
    void rootViewControllerChanged(Window& window);
    void transitionTaken(ViewController& source, const std::string& identifier, ViewController& destination);
    void interactionIgnoringChanged(bool ignoring);

private:
    void unsubscribe(Renderer& renderer);
    template<typename Call>
    void tell(Call call);

    std::vector<Renderer*> m_renderers;
};

}
