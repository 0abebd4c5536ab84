/*
 * Lays a front navigation stack over a menu view and slides it sideways to uncover the menu.
 * Button presses and finished drags lead to showMenu or hideMenu, and these, like each drag step,
 * go through moveTo, which stores the state and offset and then has placeFront copy them to the
 * views. The rear screen's appearance is begun before such a move and ended after it, and only
 * while the container itself has appeared. Replacing the front swaps stacks under the same begin
 * and end pairing, then closes the menu.
 */
#include "kit/SideMenuContainer.h"

#include "base/Log.h"
#include "kit/NavigationController.h"
#include "kit/PanGestureRecognizer.h"
#include "kit/View.h"

#include <algorithm>
#include <cmath>

namespace kit {

// The stack is built from m_front, not from the moved-from parameter, so m_front must stay
// declared before m_frontNavigation in the class.
SideMenuContainer::SideMenuContainer(std::shared_ptr<ViewController> rear, std::shared_ptr<ViewController> front)
    : m_rear(std::move(rear)), m_front(std::move(front)), m_frontNavigation(stackFor(m_front))
{
    // Parents are linked before any view loads, so that a screen finds its container in
    // its own viewDidLoad.
    if (m_rear)
        addChild(m_rear);
    if (m_frontNavigation)
        addChild(m_frontNavigation);
}

SideMenuContainer::~SideMenuContainer() = default;

std::shared_ptr<NavigationController> SideMenuContainer::stackFor(const std::shared_ptr<ViewController>& front)
{
    if (!front)
        return nullptr;
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(front))
        return navigation;
    return std::make_shared<NavigationController>(front);
}

std::shared_ptr<SideMenuContainer> SideMenuContainer::enclosing(const ViewController& screen)
{
    // The walk begins at the parent, so a container passed in does not find itself, and the
    // nearest one wins when containers are nested.
    for (ViewController* ancestor = screen.parent(); ancestor; ancestor = ancestor->parent()) {
        if (auto* container = dynamic_cast<SideMenuContainer*>(ancestor))
            return std::static_pointer_cast<SideMenuContainer>(container->weak_from_this().lock());
    }
    return nullptr;
}

ViewController* SideMenuContainer::shownChild() const { return m_frontNavigation.get(); }

void SideMenuContainer::loadView()
{
    setView(std::make_shared<View>(Rect({0, 0}, screenSize)));
    if (m_rear) {
        auto rearView = m_rear->viewPointer();
        rearView->setFrame(Rect({0, 0}, screenSize));
        view().addSubview(rearView);
    }
    // The base view must be set by now, since installFrontView and placeFront do nothing without
    // it. placeFront comes last and applies a menu state chosen before the view was loaded.
    installFrontView();
    placeFront();
}

void SideMenuContainer::installFrontView()
{
    if (!isViewLoaded() || !m_frontNavigation)
        return;
    auto frontView = m_frontNavigation->viewPointer();
    // Added last, so the front lies over the menu.
    view().addSubview(frontView);
}

void SideMenuContainer::placeFront()
{
    if (!isViewLoaded())
        return;
    if (m_rear && m_rear->isViewLoaded())
        m_rear->view().setHidden(m_menuState == MenuState::hidden);
    if (m_frontNavigation && m_frontNavigation->isViewLoaded())
        m_frontNavigation->view().setFrame(Rect({m_revealOffset, 0}, screenSize));
}

std::vector<ViewController*> SideMenuContainer::appearanceChildren() const
{
    std::vector<ViewController*> children;
    if (m_frontNavigation)
        children.push_back(m_frontNavigation.get());
    if (m_rear && m_menuState != MenuState::hidden)
        children.push_back(m_rear.get());
    return children;
}

bool SideMenuContainer::isShowingSelf() const { return appearanceState() == AppearanceState::appeared; }

void SideMenuContainer::beginRearAppearance(Appearance appearance, Animated animated)
{
    // Nothing is sent while the container is off screen or part-way through its own transition;
    // only the state and offset change then.
    if (m_rear && isShowingSelf())
        m_rear->beginAppearanceTransition(appearance, animated);
}

void SideMenuContainer::endRearAppearance()
{
    if (m_rear && isShowingSelf())
        m_rear->endAppearanceTransition();
}

void SideMenuContainer::moveTo(MenuState state, double offset)
{
    // Both values are stored before placeFront reads them. Changing either one elsewhere would
    // leave the views out of step.
    m_menuState = state;
    m_revealOffset = offset;
    placeFront();
}

void SideMenuContainer::toggleMenu()
{
    if (m_menuState == MenuState::hidden)
        showMenu(Animated::yes);
    else
        hideMenu(Animated::yes);
}

void SideMenuContainer::showMenu(Animated animated)
{
    if (m_menuState == MenuState::shown)
        return;
    auto self = weak_from_this().lock();   // a callback may release the container
    // Coming from a drag that started closed, followPan has already begun the appearance, so only
    // the end is due here.
    if (m_menuState == MenuState::hidden)
        beginRearAppearance(Appearance::appearing, animated);
    moveTo(MenuState::shown, revealWidth);
    // Ends a drag's appearance too; one that had already appeared is left as it is.
    endRearAppearance();
}

void SideMenuContainer::hideMenu(Animated animated)
{
    if (m_menuState == MenuState::hidden)
        return;
    auto self = weak_from_this().lock();   // a callback may release the container
    // viewWillDisappear still sees the menu's old state and offset; by the time the appearance
    // ends, both say closed.
    beginRearAppearance(Appearance::disappearing, animated);
    moveTo(MenuState::hidden, 0);
    endRearAppearance();
}

std::shared_ptr<PanGestureRecognizer> SideMenuContainer::panGestureRecognizer()
{
    if (!m_pan) {
        // The recogniser can outlive the container on a front view that someone keeps.
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        m_pan = std::make_shared<PanGestureRecognizer>([weakSelf](GestureRecognizer& recognizer) {
            // The strong reference lasts for the whole call, so the container survives even if a
            // callback run by followPan lets go of it.
            if (auto alive = weakSelf.lock())
                static_cast<SideMenuContainer&>(*alive).followPan(recognizer);
        });
    }
    return m_pan;
}

void SideMenuContainer::followPan(GestureRecognizer& recognizer)
{
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    switch (pan.state()) {
    case GestureRecognizerState::began:
        // Later moves add the translation to this start, not to the last offset. From an open menu
        // at 260, a translation of -100 gives 160, and one of +50 gives 310, clamped to 260.
        m_dragStartOffset = m_revealOffset;
        if (m_menuState == MenuState::hidden)
            beginRearAppearance(Appearance::appearing, Animated::yes);
        moveTo(MenuState::dragging, m_revealOffset);
        break;
    case GestureRecognizerState::changed:
        moveTo(MenuState::dragging, std::clamp(m_dragStartOffset + pan.translation().x, 0.0, revealWidth));
        break;
    case GestureRecognizerState::ended:
        settle(pan.velocity().x, Animated::yes);
        break;
    case GestureRecognizerState::cancelled:
        // A cancelled drag counts as a release at speed 0, so the nearer end decides.
        settle(0, Animated::yes);
        break;
    default:
        break;
    }
}

void SideMenuContainer::settle(double velocity, Animated animated)
{
    // Both limits matter at their edges: a speed of exactly 300 is not a flick, and an offset of
    // exactly 130 opens. At offset 200, a velocity of -400 closes, while -100 leaves the choice to
    // the position and opens.
    bool opens = std::abs(velocity) > flickSpeed ? velocity > 0 : m_revealOffset >= revealWidth / 2;
    if (opens)
        showMenu(animated);
    else
        hideMenu(animated);
}

void SideMenuContainer::setFrontViewController(std::shared_ptr<ViewController> front, Animated animated)
{
    if (!front)
        return;
    // Either the screen that was given or the stack wrapped around it counts as the current front.
    if (front == m_front || front == m_frontNavigation) {
        hideMenu(animated);
        return;
    }
    // This also turns away the rear screen, whose parent is this container.
    if (front->parent() || front->presentingViewController()) {
        base::log("Warning: a screen shown elsewhere cannot become the side menu's front screen");
        return;
    }
    auto self = weak_from_this().lock();   // a callback may release the container
    auto old = m_frontNavigation;
    auto incoming = stackFor(front);
    addChild(incoming);   // before its view loads, so that the screen finds the container
    // Read once, so that each begin below gets its matching end even if a callback changes the
    // container's own appearance.
    bool onScreen = isShowingSelf();
    if (onScreen) {
        if (old)
            old->beginAppearanceTransition(Appearance::disappearing, animated);
        incoming->beginAppearanceTransition(Appearance::appearing, animated);
    }
    // The members change before the views do, because installFrontView and placeFront work on
    // whatever m_frontNavigation holds. The new front thus appears at the old one's offset, and
    // hideMenu slides it back at the end.
    m_front = std::move(front);
    m_frontNavigation = incoming;
    if (old && old->isViewLoaded())
        old->view().removeFromSuperview();
    installFrontView();
    placeFront();
    // The local reference keeps the old stack alive after it leaves its parent, so its appearance
    // can still be ended below.
    if (old)
        old->removeFromParent();
    if (onScreen) {
        if (old)
            old->endAppearanceTransition();
        incoming->endAppearanceTransition();
    }
    hideMenu(animated);
}

}
