#include "app/assembly/ProgramEntry.h"

#include "app/assembly/AppDelegate.h"
#include "app/assembly/Navigation.h"
#include "kit/Application.h"
#include "kit/NavigationController.h"

int zelvioMain(int argc, char** argv, kit::LoopDriver loop)
{
    kit::Application::shared().setInitialViewControllerFactory([] { return makeInitialScreen(); });
    return kit::applicationMain(argc, argv, [] { return std::make_unique<AppDelegate>(); }, std::move(loop));
}
