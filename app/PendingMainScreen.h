#pragma once

// PendingMainScreen: where "fromLoginToMain" leads until the search screen and its
// side-menu container exist. It is an empty screen on purpose: it shows nothing that the
// app does not have yet. The search screen (MainViewController inside SideMenuContainer)
// replaces it in app/Navigation.cpp.

#include "kit/ViewController.h"

class PendingMainScreen : public kit::ViewController {
public:
    PendingMainScreen();
};
