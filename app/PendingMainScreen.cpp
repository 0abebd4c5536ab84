#include "app/PendingMainScreen.h"

PendingMainScreen::PendingMainScreen() { setTitle("Zelvio"); }
