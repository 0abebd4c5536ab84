#pragma once

// SideMenuContainer: a slide-out side menu. A front screen, inside a navigation stack of
// its own, covers a rear screen (the menu); the front slides to the right to reveal the
// menu, when a person presses the front screen's menu button or drags the front screen
// sideways, and slides back the same ways. Choosing a screen in the menu replaces the
// front screen.
//
//   auto container = std::make_shared<kit::SideMenuContainer>(menu, search);
//   window.setRootViewController(container);
//
//   // A front screen wires itself when its view has loaded:
//   if (auto container = kit::SideMenuContainer::enclosing(*this)) {
//       menuButton->setTarget(container, "toggleMenu", [c = container.get()] { c->toggleMenu(); });
//       view().addGestureRecognizer(container->panGestureRecognizer());
//   }
//
//   // The menu replaces the front screen:
//   kit::SideMenuContainer::enclosing(*this)->setFrontViewController(profile, kit::Animated::yes);
//
// Front. The front screen given is the root of the front navigation stack; a navigation
// controller given as front is used as that stack itself. frontViewController() answers
// what was given, frontNavigationController() the stack. The front is always on screen
// while the container is.
//
// Menu state. hidden: the front covers the whole screen (revealOffset 0) and the rear view
// is hidden, so nothing in it can be touched. shown: the front sits `revealWidth` points to
// the right and the menu shows in the strip it leaves. dragging: a drag is under way; the
// front follows the finger (revealOffset between 0 and revealWidth) and the menu shows
// behind it. The kit moves the front view's frame to the offset, so a renderer draws the
// slide from the view tree; the state changes at once (Animated only reaches the screens'
// callbacks).
//
// Drag. The pan recogniser follows a horizontal drag of whatever view holds it: the front
// moves with the finger from where it was, and at the release it settles open or closed,
// towards the release's direction when it is quick (more than `flickSpeed` points per
// second), otherwise towards the nearer end.
//
// Appearance. The rear takes part in the container's appearance only while the menu shows:
// opening runs the menu's viewWillAppear/viewDidAppear (a drag: viewWillAppear as it
// starts, viewDidAppear when it settles open), closing its viewWillDisappear/
// viewDidDisappear (a drag that settles closed after starting from closed: viewWillAppear,
// then viewWillDisappear and viewDidDisappear). Off screen, only the state changes.
// Replacing the front runs the platform's order for the two fronts, then closes the menu.

#include "kit/Animated.h"
#include "kit/ViewController.h"

#include <memory>

namespace kit {

class GestureRecognizer;
class NavigationController;
class PanGestureRecognizer;

class SideMenuContainer : public ViewController {
public:
    enum class MenuState { hidden, shown, dragging };

    // How far the front slides to reveal the menu, in points.
    static constexpr double revealWidth = 260;
    // A release faster than this settles towards its direction.
    static constexpr double flickSpeed = 300;

    SideMenuContainer(std::shared_ptr<ViewController> rear, std::shared_ptr<ViewController> front);
    ~SideMenuContainer() override;

    // The container enclosing `screen` (walking its parents), or null when there is none.
    static std::shared_ptr<SideMenuContainer> enclosing(const ViewController& screen);

    // Opens the menu when it is hidden, closes it otherwise: the target-action of a bar
    // button.
    void toggleMenu();
    void showMenu(Animated animated);
    void hideMenu(Animated animated);

    // The one recogniser that drags the front screen; a front screen adds it to its root
    // view (which takes it off the previous front's).
    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer();

    // Makes `front` the root of a new front navigation stack in place of the current one,
    // and closes the menu. Choosing the front screen already shown only closes the menu.
    void setFrontViewController(std::shared_ptr<ViewController> front, Animated animated);

    ViewController* frontViewController() const { return m_front.get(); }
    NavigationController* frontNavigationController() const { return m_frontNavigation.get(); }
    ViewController* rearViewController() const { return m_rear.get(); }

    MenuState menuState() const { return m_menuState; }
    // How far the front screen is moved to the right now: 0 hidden, revealWidth shown.
    double revealOffset() const { return m_revealOffset; }

    ViewController* shownChild() const override;

protected:
    void loadView() override;
    std::vector<ViewController*> appearanceChildren() const override;

private:
    static std::shared_ptr<NavigationController> stackFor(const std::shared_ptr<ViewController>& front);
    void followPan(GestureRecognizer& recognizer);
    void settle(double velocity, Animated animated);
    void moveTo(MenuState state, double offset);
    void beginRearAppearance(Appearance appearance, Animated animated);
    void endRearAppearance();
    bool isShowingSelf() const;
    void placeFront();
    void installFrontView();

    std::shared_ptr<ViewController> m_rear;
    std::shared_ptr<ViewController> m_front;
    std::shared_ptr<NavigationController> m_frontNavigation;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    MenuState m_menuState = MenuState::hidden;
    double m_revealOffset = 0;
    double m_dragStartOffset = 0;
};

}
