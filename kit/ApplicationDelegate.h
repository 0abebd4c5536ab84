#pragma once

// ApplicationDelegate: the app's object that the platform tells about the application's
// life. Zelvio's AppDelegate configures the store when launching has finished.
//
//   class AppDelegate : public kit::ApplicationDelegate {
//       bool didFinishLaunching(kit::Application&, const kit::LaunchOptions&) override;
//   };
//
// The platform sets window() before launching finishes; the app never needs to touch it.

#include <any>
#include <map>
#include <memory>
#include <string>

namespace kit {

class Application;
class Window;

// What the application was launched with (for instance, opened from another application).
using LaunchOptions = std::map<std::string, std::any>;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // Launching has finished; the first screen is shown after this returns.
    virtual bool didFinishLaunching(Application& application, const LaunchOptions& options) = 0;

    Window* window() const { return m_window; }
    void setWindow(Window* window) { m_window = window; }

private:
    Window* m_window = nullptr;
};

}
