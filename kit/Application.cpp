/*
 * Holds the process-wide state behind one shared object: the count of requests to ignore touches,
 * the views exempt from it, key-value entries, the window, the delegate and the providers.
 * Renderers are told through the render hub only when ignoring starts or stops, not at each nested
 * call. reset() empties this state in a fixed order but keeps the window and status bar objects
 * themselves.
 */
#include "kit/Application.h"

#include "kit/PlaceProvider.h"

#include "kit/Camera.h"
#include "kit/FileOpener.h"
#include "base/Log.h"
#include "kit/PhotoLibrary.h"
#include "kit/TransitionTable.h"
#include "kit/View.h"
#include "kit/ViewController.h"
#include "kit/Window.h"


namespace kit {

namespace {

constexpr double statusBarHeight = 20;

std::shared_ptr<View> makeStatusBar()
{
    return std::make_shared<View>(Rect(0, 0, screenSize.width, statusBarHeight));
}

}

Application& Application::shared()
{
    // Built on the first call, and destroyed with the other static objects when the process ends.
    static Application application;
    return application;
}

Application::Application() : m_statusBar(makeStatusBar()), m_window(std::make_shared<Window>()) {}

Application::~Application() = default;

void Application::beginIgnoringInteractionEvents()
{
    // Only the step from 0 to 1 is announced. With two begins and two ends the count runs 1, 2, 1,
    // 0, and renderers hear twice: at the first begin and the last end.
    if (++m_ignoreCount == 1)
        m_renderHub.interactionIgnoringChanged(true);
}

void Application::endIgnoringInteractionEvents()
{
    if (m_ignoreCount == 0) {
        base::log("Error: endIgnoringInteractionEvents without a matching beginIgnoringInteractionEvents");
        return;
    }
    if (--m_ignoreCount == 0)
        m_renderHub.interactionIgnoringChanged(false);
}

void Application::addWayOut(const std::shared_ptr<View>& view)
{
    // Dropping dead entries on each addition keeps the list from growing with every wait that has
    // come and gone.
    std::erase_if(m_wayOuts, [](const std::weak_ptr<View>& wayOut) { return wayOut.expired(); });
    m_wayOuts.push_back(view);
}

bool Application::isWayOut(const View& view) const
{
    for (const auto& wayOut : m_wayOuts) {
        auto alive = wayOut.lock();
        // A view that is alive but was taken off its superview no longer counts.
        if (alive && alive->superview() && (alive.get() == &view || view.isDescendantOf(*alive)))
            return true;
    }
    return false;
}

View* Application::latestWayOut() const
{
    // Walks backwards because additions go to the end, so the newest visible way out is found
    // first.
    for (auto it = m_wayOuts.rbegin(); it != m_wayOuts.rend(); ++it) {
        auto alive = it->lock();
        if (alive && alive->superview() && alive->isVisible())
            return alive.get();
    }
    return nullptr;
}

std::any Application::value(const std::string& key) const
{
    // This key is answered before the stored values are searched, and holds a plain pointer that
    // the application still owns.
    if (key == "statusBar")
        return m_statusBar.get();
    auto found = m_values.find(key);
    return found == m_values.end() ? std::any() : found->second;
}

void Application::setValue(std::any value, const std::string& key)
{
    // Setting an empty value removes the key, so a later lookup gives an empty std::any again.
    if (!value.has_value())
        m_values.erase(key);
    else
        m_values[key] = std::move(value);
}

Window* Application::keyWindow()
{
    return m_window->isKeyAndVisible() ? m_window.get() : nullptr;
}

void Application::setDelegate(std::unique_ptr<ApplicationDelegate> delegate)
{
    m_delegate = std::move(delegate);
    if (m_delegate)
        m_delegate->setWindow(m_window.get());
}

std::shared_ptr<ViewController> Application::instantiateInitialViewController() const
{
    return m_initialScreen ? m_initialScreen() : nullptr;
}

void Application::registerTransitions(std::type_index screenClass, std::shared_ptr<const TransitionTable> table)
{
    m_transitions[screenClass] = std::move(table);
}

const TransitionTable* Application::transitionsForClass(std::type_index screenClass) const
{
    auto found = m_transitions.find(screenClass);
    return found == m_transitions.end() ? nullptr : found->second.get();
}

const std::shared_ptr<PlaceProvider>& Application::placeProvider()
{
    // Made on first use and then kept; after a reset, or once null is set, the next call makes the
    // default again.
    if (!m_placeProvider)
        m_placeProvider = placeProviderFromSettings();
    return m_placeProvider;
}

void Application::reset()
{
    // Editing ends while the responder's screen still exists, before the window lets go of its
    // screens.
    if (View* responder = View::firstResponder())
        (void)responder->endEditing(true);
    m_window->reset();
    // However deep the nesting was, the count drops straight to zero with a single announcement.
    if (m_ignoreCount > 0) {
        m_ignoreCount = 0;
        m_renderHub.interactionIgnoringChanged(false);
    }
    m_wayOuts.clear();
    m_values.clear();
    m_statusBar->setBackgroundColor(std::nullopt);
    m_delegate.reset();
    m_initialScreen = {};
    m_transitions.clear();
    m_photoLibrary.reset();
    m_camera.reset();
    m_fileOpener.reset();
    m_locationService.reset();
    m_placeProvider.reset();
}

}
