#pragma once

// AlertController: an alert (a box in the middle of the screen, optionally with text
// fields) or an action sheet (a list of choices from the bottom), presented over the
// current screen.
//
//   auto alert = kit::AlertController::make("Reset password", "Enter your email address",
//                                           kit::AlertControllerStyle::alert);
//   alert->addTextField([](kit::TextField& field) { field.setPlaceholder("Email"); });
//   alert->addAction(kit::AlertAction::make("Reset password", kit::AlertActionStyle::defaultStyle,
//                                           [alert = alert.get()] { send(alert->textFields()[0]->text()); }));
//   present(alert, kit::Animated::yes);
//
// Alerts never block. A person's choice (chooseAction(); the UserDriver and the shell call
// it) dismisses the alert and then runs the action's handler, later on the run loop; the
// alert stays alive until its handler has run. The presenter stays on screen beneath and
// gets no appearance callbacks. Once shown, the first text field has the keyboard.
//
// As on the platform: an action sheet takes no text fields, and an alert takes at most one
// cancel action; the extra is logged and ignored.

#include "kit/AlertAction.h"
#include "base/Result.h"
#include "kit/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class TextField;

enum class AlertControllerStyle { alert, actionSheet };

class AlertController : public ViewController {
public:
    using TextFieldConfiguration = std::function<void(TextField&)>;

    AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertControllerStyle style);
    static std::shared_ptr<AlertController> make(std::optional<std::string> title, std::optional<std::string> message,
                                                 AlertControllerStyle style);

    const std::optional<std::string>& alertTitle() const { return m_alertTitle; }
    const std::optional<std::string>& message() const { return m_message; }
    AlertControllerStyle preferredStyle() const { return m_style; }

    void addAction(AlertActionPtr action);
    const std::vector<AlertActionPtr>& actions() const { return m_actions; }
    std::vector<std::string> actionTitles() const;
    // The first action titled `title`; null when none.
    AlertActionPtr action(const std::string& title) const;

    void addTextField(TextFieldConfiguration configure = {});
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return m_textFields; }

    // A person's choice of the action titled `title`. Errors: no such action, the action
    // is disabled, the alert is not on screen.
    base::Result<void> chooseAction(const std::string& title);

protected:
    void loadView() override;
    // The first text field takes the keyboard, as on the platform.
    void viewDidAppear(Animated animated) override;

private:
    void layoutTextFields();

    std::optional<std::string> m_alertTitle;
    std::optional<std::string> m_message;
    AlertControllerStyle m_style;
    std::vector<AlertActionPtr> m_actions;
    std::vector<std::shared_ptr<TextField>> m_textFields;
};

}
