#pragma once

// PendingMainScreen: the empty screen "fromLoginToMain" leads to while the app has no search
// screen (MainViewController inside SideMenuContainer): empty, so that it shows nothing the
// app cannot do. app/Navigation.cpp names it as the main screen.

#include "kit/ViewController.h"

class PendingMainScreen : public kit::ViewController {
public:
    PendingMainScreen();
};
