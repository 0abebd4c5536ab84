/*
 * Keeps an alert's actions and text fields, and turns a choice by title into a dismissal followed
 * by that action's handler. Fields added early wait in the list until loadView() puts them into
 * the view; later ones go straight in, and the whole column is laid out again. A choice succeeds
 * only while another controller is presenting the alert.
 */
#include "kit/AlertController.h"

#include "base/Log.h"
#include "kit/RunLoop.h"
#include "kit/TextField.h"
#include "kit/View.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double fieldWidth = 240;
constexpr double fieldHeight = 24;
constexpr double fieldSpacing = 8;

}

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertControllerStyle style)
    : m_alertTitle(std::move(title)), m_message(std::move(message)), m_style(style)
{
    setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
}

// Shared ownership from the start matters: chooseAction() keeps the alert alive through
// weak_from_this(), which yields nothing for an object that no shared_ptr owns.
std::shared_ptr<AlertController> AlertController::make(std::optional<std::string> title, std::optional<std::string> message,
                                                       AlertControllerStyle style)
{
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

// The first cancel action wins, while other styles may repeat. Null never enters the list, so the
// lookups here dereference entries without checking.
void AlertController::addAction(AlertActionPtr action)
{
    if (!action)
        return;
    bool hasCancel = std::any_of(m_actions.begin(), m_actions.end(),
                                 [](const AlertActionPtr& a) { return a->style() == AlertActionStyle::cancel; });
    if (action->style() == AlertActionStyle::cancel && hasCancel) {
        base::log("Warning: an alert can have only one cancel action; '" + action->title() + "' is ignored");
        return;
    }
    m_actions.push_back(std::move(action));
}

std::vector<std::string> AlertController::actionTitles() const
{
    std::vector<std::string> titles;
    for (const auto& action : m_actions)
        titles.push_back(action->title());
    return titles;
}

AlertActionPtr AlertController::action(const std::string& title) const
{
    auto found = std::find_if(m_actions.begin(), m_actions.end(), [&](const AlertActionPtr& a) { return a->title() == title; });
    return found == m_actions.end() ? nullptr : *found;
}

void AlertController::addTextField(TextFieldConfiguration configure)
{
    if (m_style != AlertControllerStyle::alert) {
        base::log("Warning: text fields can be added only to an alert, not to an action sheet");
        return;
    }
    auto field = std::make_shared<TextField>(Rect(0, 0, fieldWidth, fieldHeight));
    if (configure)
        configure(*field);
    m_textFields.push_back(field);
    // Before loading, storing the field is enough, since loadView() adds everything in the list;
    // each field thus enters the view once.
    if (isViewLoaded()) {
        view().addSubview(field);
        layoutTextFields();
    }
}

base::Result<void> AlertController::chooseAction(const std::string& title)
{
    AlertActionPtr chosen = action(title);
    if (!chosen)
        return base::Error{base::ErrorCode::failedPrecondition, "no_such_action", "The alert has no action titled '" + title + "'"};
    if (!chosen->isEnabled())
        return base::Error{base::ErrorCode::failedPrecondition, "action_disabled", "The action '" + title + "' is disabled"};
    // All three checks come before dismiss(), so a refused choice leaves the alert as it was.
    if (!presentingViewController())
        return base::Error{base::ErrorCode::failedPrecondition, "not_shown", "The alert is not on screen"};
    auto self = weak_from_this().lock();   // alive until the handler has run
    // The handler runs as the dismissal's completion. Capturing the action as well as the alert
    // keeps both alive until then; an action without a handler just dismisses.
    dismiss(Animated::yes, [self, chosen] {
        if (chosen->handler())
            chosen->handler()();
    });
    return {};
}

void AlertController::loadView()
{
    auto root = std::make_shared<View>(Rect({0, 0}, screenSize));
    setView(root);
    for (const auto& field : m_textFields)
        root->addSubview(field);
    layoutTextFields();
}

void AlertController::viewDidAppear(Animated animated)
{
    ViewController::viewDidAppear(animated);
    if (!m_textFields.empty())
        m_textFields.front()->becomeFirstResponder();
}

void AlertController::layoutTextFields()
{
    // Each field takes 24 + 8 = 32 points, the gap after the last one included. Two fields make
    // 64, so the first starts 32 points above the screen's middle and the second exactly at it.
    double totalHeight = double(m_textFields.size()) * (fieldHeight + fieldSpacing);
    double y = (screenSize.height - totalHeight) / 2;
    for (const auto& field : m_textFields) {
        field->setFrame(Rect((screenSize.width - fieldWidth) / 2, y, fieldWidth, fieldHeight));
        y += fieldHeight + fieldSpacing;
    }
}

}
