#pragma once

// PendingMainScreen: the side menu's search row and first front screen while the app has
// no search screen: empty, titled "Zelvio", so that it shows nothing the app cannot do,
// with the menu button wired like every menu screen's (app/MenuWiring), so the menu is
// reachable by button and by drag. app/Navigation.cpp names it as the search screen.

#include "kit/BarButtonItem.h"
#include "kit/ViewController.h"

class PendingMainScreen : public kit::ViewController {
public:
    PendingMainScreen();

    // The "Menu" button at the left of the navigation bar.
    kit::BarButtonItem* menuButton = nullptr;

protected:
    void viewDidLoad() override;
};
