#pragma once

// ToolkitViewController: the base of every screen, with the small routines that screens
// share: a one-button alert, the busy indicator that freezes the application, dismissing
// the keyboard by a tap anywhere, and the hairline borders of form fields.
//
//   class NewUserViewController : public ToolkitViewController, public FormTextFieldDelegate {
//   public:
//       NewUserViewController() : ToolkitViewController(TopLineRule::unlessPlaceholderIsBirthday) {}
//       ...
//   };
//
//   startActivityIndicator();
//   signUp(..., [this](auto result) {
//       stopActivityIndicator();
//       if (!result) createAlert("SignUp Error", messageOr(result.error(), "Error! Try again, please"));
//   });
//
// Busy indicator. startActivityIndicator() puts a new gray 50 x 50 indicator in the middle
// of the main view, starts it and makes the whole application ignore touches;
// stopActivityIndicator() stops the latest one (it hides itself; it stays in the view) and
// lets touches through again. Ignoring is counted application-wide, so every start needs
// exactly one stop. A stop with no start before it breaks the contract: a debug build
// stops on an assertion, a release build logs it and does nothing.
//
// A wait with a way out. beginWait() starts the busy indicator and puts a "Cancel" button
// under it that takes touches while the application ignores them (kit::Application's way
// out; Escape presses it in the window). It returns a ticket for the request's completion,
// which calls endWait(ticket) first: that stops the indicator and says whether the answer
// still counts. A tap on "Cancel" stops the indicator at once, runs `cancelled` (when
// given) and makes the ticket stale, so that the answer, when it comes, is dropped and the
// screen stays as the person left it. A new beginWait() makes earlier tickets stale too.
//
//   m_recordStore.logIn(user, password, [screen = self(), ticket = beginWait()](auto answer) {
//       if (!screen->endWait(ticket))
//           return;
//       screen->showLoginAnswer(answer);
//   });
//
// Borders. topBottomBorder(field) draws the lines of FieldBorder.h with the rule for the
// top line that the screen gives at construction.
//
// Keyboard. hideKeyboardWhenTappingAround() adds to the main view a tap recogniser (the
// platform's default settings) whose action is dismissKeyboard(); dismissKeyboard() makes
// whatever field in the main view holds the keyboard give it up, by force.
//
// Main thread only, like every screen.

#include "app/toolkit/FieldBorder.h"

#include "kit/ActivityIndicatorView.h"
#include "base/Result.h"
#include "kit/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kit {
class Button;
class TextField;
}

class ToolkitViewController : public kit::ViewController {
public:
    explicit ToolkitViewController(TopLineRule topLineRule = TopLineRule::always);

    // Presents, animated, an alert with `title` and `message` and one "OK" (default
    // style) that only closes it.
    void createAlert(std::string title, std::string message);
    // The message a failed request's alert shows: the error's own, or `fallback` when the
    // error carries none.
    static std::string messageOr(const base::Error& error, std::string fallback);

    // The indicator of the latest start; null before the first.
    kit::ActivityIndicatorView* activityIndicator() const { return m_activityIndicator.get(); }
    void startActivityIndicator();
    void stopActivityIndicator();

    using WaitTicket = std::uint64_t;
    [[nodiscard]] WaitTicket beginWait(std::function<void()> cancelled = {});
    [[nodiscard]] bool endWait(WaitTicket ticket);
    bool isWaiting() const { return m_waitCancel != nullptr; }
    // The wait's "Cancel", while a wait runs.
    kit::Button* waitCancelButton() const { return m_waitCancel.get(); }

    void hideKeyboardWhenTappingAround();
    void dismissKeyboard();

    TopLineRule topLineRule() const { return m_topLineRule; }
    void topBottomBorder(kit::TextField& textField);

private:
    void cancelWait();
    void removeWaitCancel();

    TopLineRule m_topLineRule;
    std::shared_ptr<kit::ActivityIndicatorView> m_activityIndicator;
    WaitTicket m_waitTicket = 0;
    std::shared_ptr<kit::Button> m_waitCancel;
    std::function<void()> m_waitCancelled;
};
