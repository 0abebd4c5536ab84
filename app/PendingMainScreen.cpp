/*
 * Sets up an empty screen whose menu button is created in the constructor, so that menuButton is
 * already filled when viewDidLoad passes it to the wiring.
 */
#include "app/PendingMainScreen.h"

#include "app/LayoutParts.h"
#include "app/MenuWiring.h"

PendingMainScreen::PendingMainScreen()
{
    setTitle("Zelvio");
    setLayoutBuilder([](kit::ViewController&) { return makeScreenRoot(); });
    auto menu = kit::BarButtonItem::withTitle("Menu", kit::BarButtonItemStyle::plain);
    menuButton = menu.get();
    navigationItem().setLeftBarButtonItem(menu);
}

void PendingMainScreen::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    wireToSideMenu(*this, *menuButton);
}
