/*
 * Gives screens their shared behaviour: alerts, a busy indicator, a wait that can be cancelled,
 * and keyboard dismissal. The wait is built on the indicator: beginWait starts it, adds a Cancel
 * button and returns a ticket, and either endWait with that ticket or cancelWait takes both down.
 * Starting the indicator also makes the application ignore input, so each start needs its matching
 * stop.
 */
#include "app/toolkit/ToolkitViewController.h"

#include "app/toolkit/ScreenAction.h"
#include "app/toolkit/StatusPanel.h"

#include "kit/Localization.h"
#include "kit/AlertController.h"
#include "kit/Button.h"
#include "kit/Color.h"
#include "kit/Layer.h"
#include "kit/Application.h"
#include "base/Log.h"
#include "kit/TapGestureRecognizer.h"
#include "kit/DeviceSettings.h"
#include "kit/TextField.h"
#include "kit/TextSizeAdjustment.h"
#include "kit/View.h"

#include <cassert>

ToolkitViewController::ToolkitViewController(TopLineRule topLineRule) : m_topLineRule(topLineRule) {}

void ToolkitViewController::createAlert(std::string title, std::string message)
{
    auto alert = kit::AlertController::make(std::move(title), std::move(message), kit::AlertControllerStyle::alert);
    alert->addAction(kit::AlertAction::make(kit::localized("ToolkitViewController", "OK"), kit::AlertActionStyle::defaultStyle));
    present(alert, kit::Animated::yes);
}

std::string ToolkitViewController::messageOr(const base::Error& error, std::string fallback)
{
    return error.message.empty() ? std::move(fallback) : error.message;
}

void ToolkitViewController::startActivityIndicator()
{
    m_activityIndicator = std::make_shared<kit::ActivityIndicatorView>(kit::Rect(0, 0, 50, 50));
    // The indicator is a subview, so its centre is in the main view's own coordinates.
    kit::View& mainView = view();
    m_activityIndicator->setCenter(mainView.bounds().center());
    m_activityIndicator->setHidesWhenStopped(true);
    m_activityIndicator->setActivityIndicatorViewStyle(kit::ActivityIndicatorViewStyle::gray);
    mainView.addSubview(m_activityIndicator);
    m_activityIndicator->startAnimating();
    // Holds for the whole application, not just this screen, until stopActivityIndicator ends it;
    // a path that misses the stop leaves input ignored.
    kit::Application::shared().beginIgnoringInteractionEvents();
}

void ToolkitViewController::stopActivityIndicator()
{
    // Before the first start the pointer is null. The assert halts debug builds; elsewhere the log
    // and the return avoid using the null pointer.
    if (!m_activityIndicator) {
        base::log("Error: stopActivityIndicator without a startActivityIndicator before it");
        assert(!"stopActivityIndicator without a startActivityIndicator before it");
        return;
    }
    m_activityIndicator->stopAnimating();
    kit::Application::shared().endIgnoringInteractionEvents();
}

ToolkitViewController::WaitTicket ToolkitViewController::beginWait(std::function<void()> cancelled)
{
    // An earlier wait is cancelled in full, its callback included, so that its indicator is
    // stopped before a new one replaces it.
    if (isWaiting())
        cancelWait();
    // Must come before the button is laid out, as it creates the indicator whose centre is read
    // below.
    startActivityIndicator();
    m_waitCancelled = std::move(cancelled);
    kit::Point centre = m_activityIndicator->center();
    // Centred under the indicator: a centre of (160, 240) puts the button at x 100 to 220 and y
    // 274 to 314, 9 below the indicator's lower edge at 265.
    m_waitCancel = std::make_shared<kit::Button>(kit::Rect(centre.x - 60, centre.y + 34, 120, 40));
    m_waitCancel->setTitle(kit::localized("statusText", statusText::cancel), kit::ControlState::normal);
    kit::adjustViewForTextSize(*m_waitCancel, kit::DeviceSettings::textScale());
    m_waitCancel->setAccessibilityIdentifier("waitCancelButton");
    m_waitCancel->addAction(kit::ControlEvent::touchUpInside, screenAction(*this, &ToolkitViewController::cancelWait));
    m_waitCancel->setTitleColor(kit::Color::systemBlue(), kit::ControlState::normal);
    m_waitCancel->setBackgroundColor(kit::Color::rgb(0.95, 0.95, 0.95));
    m_waitCancel->layer().setCornerRadius(8);
    view().addSubview(m_waitCancel);
    // Input is already being ignored here, so the button is registered with the application as the
    // way out of the wait.
    kit::Application::shared().addWayOut(m_waitCancel);
    return ++m_waitTicket;
}

bool ToolkitViewController::endWait(WaitTicket ticket)
{
    // Turns away late answers: if beginWait returned 5 and the wait was cancelled, the ticket is
    // now 6, so endWait(5) returns false and leaves any newer wait running.
    if (ticket != m_waitTicket || !isWaiting())
        return false;
    removeWaitCancel();
    stopActivityIndicator();
    return true;
}

void ToolkitViewController::cancelWait()
{
    if (!isWaiting())
        return;
    ++m_waitTicket;
    // Taken out first, because removeWaitCancel clears the member. It is called last, once the
    // wait is fully taken down, so the callback may begin a new wait.
    auto cancelled = std::exchange(m_waitCancelled, nullptr);
    removeWaitCancel();
    stopActivityIndicator();
    if (cancelled)
        cancelled();
}

void ToolkitViewController::removeWaitCancel()
{
    m_waitCancelled = nullptr;
    // The local pointer keeps the button alive until it has left its superview; with no button
    // this does nothing.
    if (auto cancel = std::exchange(m_waitCancel, nullptr))
        cancel->removeFromSuperview();
}

void ToolkitViewController::hideKeyboardWhenTappingAround()
{
    // Held weakly because the screen's view keeps the recogniser: a shared pointer in its closure
    // would form a cycle and keep the screen alive.
    std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
    auto tap = std::make_shared<kit::TapGestureRecognizer>([weakSelf](kit::GestureRecognizer&) {
        if (auto self = weakSelf.lock())
            static_cast<ToolkitViewController&>(*self).dismissKeyboard();
    });
    view().addGestureRecognizer(std::move(tap));
}

void ToolkitViewController::dismissKeyboard() { view().endEditing(true); }

// The leading :: picks the free function; without it the name would find this one-argument member
// and the call would not compile.
void ToolkitViewController::topBottomBorder(kit::TextField& textField) { ::topBottomBorder(textField, m_topLineRule); }
