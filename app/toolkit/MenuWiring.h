#pragma once

// wireToSideMenu: what a screen reached through the side menu (search, my events, shared
// with me, profile) does once its view has loaded.
//
//   void UserProfileViewController::viewDidLoad()
//   {
//       ...
//       wireToSideMenu(*this, *menuButton);
//   }
//
// Inside a kit::SideMenuContainer, `menuButton` gets the container as its target with the
// action "toggleMenu", and the container's pan recogniser goes onto the screen's root
// view, so that the button and a sideways drag open and close the menu. Outside a
// container nothing is done: the button keeps no target and the view gets no gesture.

namespace kit {
class BarButtonItem;
class ViewController;
}

void wireToSideMenu(kit::ViewController& screen, kit::BarButtonItem& menuButton);
