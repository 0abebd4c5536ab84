/*
 * Takes the application through launch in a fixed order, from delegate to first screen to event
 * loop, and returns when the loop does.
 */
#include "kit/ApplicationMain.h"

#include "kit/Application.h"
#include "base/Log.h"
#include "kit/RunLoop.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

namespace kit {

int applicationMain(int, char**, DelegateFactory makeDelegate, LoopDriver loop)
{
    Application& application = Application::shared();
    RunLoop::main();
    if (makeDelegate)
        application.setDelegate(makeDelegate());
    if (ApplicationDelegate* delegate = application.delegate())
        (void)delegate->didFinishLaunching(application, LaunchOptions{});
    // Asked for only after didFinishLaunching(), so a factory that the delegate installs there is
    // the one used. Without a screen, the window is still shown and the loop still runs.
    auto initial = application.instantiateInitialViewController();
    if (!initial)
        base::log("Error: the application has no initial screen");
    application.window().setRootViewController(std::move(initial));
    application.window().makeKeyAndVisible();
    if (loop)
        loop(application);
    else
        RunLoop::main().run();
    return 0;
}

}
