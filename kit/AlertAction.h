#pragma once

// AlertAction: one button of an alert or action sheet.
//
//   alert->addAction(kit::AlertAction::make("OK", kit::AlertActionStyle::defaultStyle));
//   alert->addAction(kit::AlertAction::make("Cancel", kit::AlertActionStyle::cancel));
//
// The handler runs after the alert has been dismissed, later on the run loop; an action
// without a handler only closes the alert.

#include <functional>
#include <memory>
#include <string>

namespace kit {

enum class AlertActionStyle { defaultStyle, cancel, destructive };

class AlertAction {
public:
    using Handler = std::function<void()>;

    AlertAction(std::string title, AlertActionStyle style, Handler handler = {})
        : m_title(std::move(title)), m_style(style), m_handler(std::move(handler))
    {
    }
    static std::shared_ptr<AlertAction> make(std::string title, AlertActionStyle style, Handler handler = {})
    {
        return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
    }

    const std::string& title() const { return m_title; }
    AlertActionStyle style() const { return m_style; }
    const Handler& handler() const { return m_handler; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

private:
    std::string m_title;
    AlertActionStyle m_style;
    Handler m_handler;
    bool m_enabled = true;
};

using AlertActionPtr = std::shared_ptr<AlertAction>;

}
