#include "app/assembly/ProgramEntry.h"

#include "app/assembly/AppDelegate.h"
#include "app/assembly/Navigation.h"
#include "kit/Application.h"
#include "kit/NavigationController.h"

int zelvioMain(int argc, char** argv, kit::LoopDriver loop)
{
    kit::Application::shared().setInitialViewControllerFactory([] { return makeInitialScreen(); });
    int status = kit::applicationMain(argc, argv, [] { return std::make_unique<AppDelegate>(); }, std::move(loop));
    // The screens go while every service they use is still there: left to the process's
    // exit, the application object's services could go first (a map's location manager
    // then reached a freed location service).
    kit::Application::shared().reset();
    return status;
}
