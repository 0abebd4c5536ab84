#pragma once

// ShellWindow: the desktop window that shows the kit's application: a Canvas on the kit's
// window and status bar, kept current by subscribing to the kit's RenderHub (every change
// of views, presentations, navigation and touch ignoring repaints), and the PhotoChooser
// that answers image pickers. It opens at the phone's size (375 x 667), or smaller with
// the same aspect where the screen's available area is smaller, and at the size and place
// it had when it last closed (WindowPlacement, in the desktop's settings). It may be
// resized; the canvas keeps the phone's aspect and draws at the screen's pixel density.
// Ctrl+W (the desktop's Close) and Ctrl+Q (Quit) close it. A screen reader reads and
// drives every screen through the AccessibilityBridge.
//
// saveFirstFrameTo(path) writes what the screen shows of the window, once its first frame
// is out, to a PNG at `path` (written beside it and renamed, so a reader never sees half a
// file); main() asks for it when ZELVIO_SHELL_SCREENSHOT names a file.

#include "shell/AccessibilityBridge.h"
#include "shell/Canvas.h"
#include "shell/DeviceLocation.h"
#include "shell/PhotoChooser.h"
#include "shell/Scene.h"

#include "kit/RenderHub.h"
#include "kit/Renderer.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QWidget>

namespace shell {

class ShellWindow : public QWidget, private kit::Renderer {
public:
    ShellWindow();
    ~ShellWindow() override;

    Canvas& canvas() { return m_canvas; }

    void saveFirstFrameTo(const QString& path);

    // Gives the kit the desktop's position and permission question (shell/DeviceLocation);
    // called once the app has launched.
    void installDeviceLocation() { m_location.install(); }

private:
    void viewChanged(kit::View&) override { m_canvas.update(); }
    void subviewsChanged(kit::View&) override { m_canvas.update(); }
    void statusBarChanged(kit::View&) override { m_canvas.update(); }
    void presented(kit::ViewController& presenter, kit::ViewController& presented) override;
    void dismissed(kit::ViewController&, kit::ViewController&) override { m_canvas.update(); }
    void navigationChanged(kit::NavigationController&) override { m_canvas.update(); }
    void navigationItemChanged(kit::ViewController&) override { m_canvas.update(); }
    void rootViewControllerChanged(kit::Window&) override { m_canvas.update(); }
    void interactionIgnoringChanged(bool) override { m_canvas.update(); }

    QSettings m_settings{"Zelvio", "Zelvio"};
    QElapsedTimer m_slideClock;
    Scene m_scene;
    Canvas m_canvas;
    // Before anything asks for the canvas's accessible interface.
    AccessibilityBridge m_accessibility{m_canvas, m_scene};
    PhotoChooser m_photos;
    DeviceLocation m_location{m_canvas.input().driver()};
    kit::RenderHub::Subscription m_subscription;
};

}
