#pragma once

// Application: the process's one application object, as the platform has it.
//
//   kit::Application& app = kit::Application::shared();
//   app.beginIgnoringInteractionEvents();    // the busy indicator freezes the screen
//   ...
//   app.endIgnoringInteractionEvents();
//
// Ignoring touches is counted: every begin needs exactly one end, and touches come
// through again only when the count is back to zero. An end without a begin (a busy
// indicator stopped that never started) is logged and ignored, in every build: it
// leaves no debt, so the next begin ignores touches again.
//
// Key-value lookup: value("statusBar") gives the view behind the status bar (a `View*`
// in the std::any, 375 x 20); values set with setValue() are given back under their key;
// an unknown key gives an empty std::any.
//
// The application also holds what the platform provides process-wide: the window, the
// initial-screen factory (the interface description's first screen), the transitions
// registered per screen class, the photo library and the camera that image pickers use,
// the location services, the place provider behind the geocoder and the place search, and
// the hub that tells renderers about changes.

#include "kit/ApplicationDelegate.h"
#include "kit/LocationService.h"
#include "kit/RenderHub.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace kit {

class Camera;
class FileOpener;
class TextMeasure;
class PhotoLibrary;
class PlaceProvider;
class TransitionTable;
class View;
class ViewController;
class Window;

class Application {
public:
    using ScreenFactory = std::function<std::shared_ptr<ViewController>()>;

    static Application& shared();

    // Touch ignoring, counted.
    void beginIgnoringInteractionEvents();
    void endIgnoringInteractionEvents();
    bool isIgnoringInteractionEvents() const { return m_ignoreCount > 0; }
    // A way out of a freeze: while touches are ignored, a view added here (a wait's
    // "Cancel") and what lies in it still take a person's input. Held weakly: it stops
    // being one when it goes. The latest one on screen is what Escape presses (the shell).
    void addWayOut(const std::shared_ptr<View>& view);
    bool isWayOut(const View& view) const;
    View* latestWayOut() const;

    // Key-value lookup; see the file comment.
    std::any value(const std::string& key) const;
    void setValue(std::any value, const std::string& key);
    View& statusBarView() { return *m_statusBar; }

    Window& window() { return *m_window; }
    // The window once it is shown; null before.
    Window* keyWindow();

    ApplicationDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(std::unique_ptr<ApplicationDelegate> delegate);

    void setInitialViewControllerFactory(ScreenFactory factory) { m_initialScreen = std::move(factory); }
    std::shared_ptr<ViewController> instantiateInitialViewController() const;

    // Transitions of every screen of a class that has no table of its own.
    void registerTransitions(std::type_index screenClass, std::shared_ptr<const TransitionTable> table);
    const TransitionTable* transitionsForClass(std::type_index screenClass) const;

    // Providers of the image picker's sources; none means the source is unavailable.
    const std::shared_ptr<PhotoLibrary>& photoLibrary() const { return m_photoLibrary; }
    void setPhotoLibrary(std::shared_ptr<PhotoLibrary> library) { m_photoLibrary = std::move(library); }
    const std::shared_ptr<Camera>& camera() const { return m_camera; }
    void setCamera(std::shared_ptr<Camera> camera) { m_camera = std::move(camera); }

    // Who opens a file with the desktop's program for it (FileOpener.h); none headless.
    const std::shared_ptr<FileOpener>& fileOpener() const { return m_fileOpener; }
    void setFileOpener(std::shared_ptr<FileOpener> opener) { m_fileOpener = std::move(opener); }

    // The device's position and the person's permission to use it.
    LocationService& locationService() { return m_locationService; }

    // Who answers geocoding and place searches: the embedded gazetteer unless a setting
    // names a geocoding service (see placeProviderFromSettings), or one is set.
    const std::shared_ptr<PlaceProvider>& placeProvider();
    void setPlaceProvider(std::shared_ptr<PlaceProvider> provider) { m_placeProvider = std::move(provider); }

    RenderHub& renderHub() { return m_renderHub; }

    // The renderer's measure of wrapped text (TextMeasure.h), held weakly; null without
    // one. A reset keeps it, as renderers stay subscribed.
    std::shared_ptr<const TextMeasure> textMeasure() const { return m_textMeasure.lock(); }
    void setTextMeasure(const std::shared_ptr<const TextMeasure>& measure) { m_textMeasure = measure; }

    // Back to the state before launch: no screens, no keyboard, no delegate, nothing
    // ignored, no providers (the default place provider again, a device never asked for its
    // position), no registrations, a plain status bar. Tests start from it; renderers stay
    // subscribed. In this order: the screens go first, then the delegate, then the services
    // they used, so that no screen outlives a service it holds. The program calls it when
    // its loop ends, before the process's static objects go in an order of their own.
    void reset();

private:
    Application();
    ~Application();

    // The services come before the window and the delegate, so that they are destroyed
    // after them: screens (a map's location manager) use them up to their last moment.
    RenderHub m_renderHub;
    std::weak_ptr<const TextMeasure> m_textMeasure;
    std::shared_ptr<PhotoLibrary> m_photoLibrary;
    std::shared_ptr<Camera> m_camera;
    std::shared_ptr<FileOpener> m_fileOpener;
    LocationService m_locationService;
    std::shared_ptr<PlaceProvider> m_placeProvider;
    int m_ignoreCount = 0;
    std::vector<std::weak_ptr<View>> m_wayOuts;
    std::map<std::string, std::any> m_values;
    std::shared_ptr<View> m_statusBar;
    std::map<std::type_index, std::shared_ptr<const TransitionTable>> m_transitions;
    ScreenFactory m_initialScreen;
    std::shared_ptr<Window> m_window;
    std::unique_ptr<ApplicationDelegate> m_delegate;
};

}
