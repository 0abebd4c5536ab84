#include "app/toolkit/ToolkitViewController.h"

#include "kit/AlertController.h"
#include "kit/Application.h"
#include "base/Log.h"
#include "kit/TapGestureRecognizer.h"
#include "kit/TextField.h"
#include "kit/View.h"

#include <cassert>

ToolkitViewController::ToolkitViewController(TopLineRule topLineRule) : m_topLineRule(topLineRule) {}

void ToolkitViewController::createAlert(std::string title, std::string message)
{
    auto alert = kit::AlertController::make(std::move(title), std::move(message), kit::AlertControllerStyle::alert);
    alert->addAction(kit::AlertAction::make("OK", kit::AlertActionStyle::defaultStyle));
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
    kit::Application::shared().beginIgnoringInteractionEvents();
}

void ToolkitViewController::stopActivityIndicator()
{
    if (!m_activityIndicator) {
        base::log("Error: stopActivityIndicator without a startActivityIndicator before it");
        assert(!"stopActivityIndicator without a startActivityIndicator before it");
        return;
    }
    m_activityIndicator->stopAnimating();
    kit::Application::shared().endIgnoringInteractionEvents();
}

void ToolkitViewController::hideKeyboardWhenTappingAround()
{
    std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
    auto tap = std::make_shared<kit::TapGestureRecognizer>([weakSelf](kit::GestureRecognizer&) {
        if (auto self = weakSelf.lock())
            static_cast<ToolkitViewController&>(*self).dismissKeyboard();
    });
    view().addGestureRecognizer(std::move(tap));
}

void ToolkitViewController::dismissKeyboard() { view().endEditing(true); }

void ToolkitViewController::topBottomBorder(kit::TextField& textField) { ::topBottomBorder(textField, m_topLineRule); }
