/*
 * Builds the login form from top to bottom at fixed heights and connects it to the screen. Small
 * helpers give the title, fields and buttons one common column, and the builder adds what differs
 * between them. The root ends up owning the views, while the screen keeps plain pointers to the
 * two fields, so the root must outlive their use.
 */
#include "app/layouts/LoginLayout.h"

#include "accounts/LoginViewController.h"
#include "app/layouts/LayoutParts.h"
#include "app/toolkit/ScreenAction.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/TextField.h"
#include "kit/View.h"
#include "kit/ViewController.h"
#include "kit/Localization.h"

namespace {

constexpr double margin = 40;
// 375 - 2 * 40 = 295 points.
constexpr double width = kit::screenSize.width - 2 * margin;

std::shared_ptr<kit::Label> makeTitle()
{
    auto title = std::make_shared<kit::Label>(kit::Rect(margin, 120, width, 50));
    title->setText("Zelvio");
    title->setFont(kit::Font::boldSystemFont(36));
    title->setTextAlignment(kit::TextAlignment::center);
    title->setAccessibilityIdentifier("titleLabel");
    title->setAccessibilityTraits(kit::AccessibilityTraits::header);
    return title;
}

std::shared_ptr<kit::TextField> makeField(double y, std::string placeholder, std::string identifier)
{
    auto field = std::make_shared<kit::TextField>(kit::Rect(margin, y, width, 40));
    field->setPlaceholder(std::move(placeholder));
    field->setBorderStyle(kit::TextBorderStyle::roundedRect);
    field->setAccessibilityIdentifier(std::move(identifier));
    return field;
}

// Fixes the column and the 44-point height, so callers choose only how far down the button sits.
std::shared_ptr<kit::Button> makeButton(double y, std::string title, std::string identifier,
                                        std::function<void()> action)
{
    return makeActionButton(kit::Rect(margin, y, width, 44), std::move(title), std::move(identifier),
                            std::move(action));
}

}

std::shared_ptr<kit::View> buildLoginLayout(LoginViewController& screen)
{
    auto root = makeScreenRoot();
    // The screen's name to a screen reader; it shows no bar.
    root->setAccessibilityLabel(kit::localized("LoginViewController", "Log in"));
    root->addSubview(makeTitle());

    // The fields are 40 high and 50 apart: the first ends at 260 and the next starts at 270.
    auto user = makeField(220, kit::localized("LoginViewController", "User"), "userTextField");
    user->setReturnKeyType(kit::ReturnKeyType::next);
    auto password = makeField(270, kit::localized("LoginViewController", "Password"), "passwordTextField");
    password->setSecureTextEntry(true);
    password->setReturnKeyType(kit::ReturnKeyType::go);
    // The screen is handed over as a plain pointer, so the form takes no ownership of it.
    for (const auto& field : {user, password}) {
        field->setDelegate(&screen);
        root->addSubview(field);
    }
    // Set before the locals go out of scope; the root's subviews keep the fields alive from then
    // on.
    screen.userTextField = user.get();
    screen.passwordTextField = password.get();
    // The return key ("Go") of the last field logs in.
    password->addAction(kit::ControlEvent::editingDidEndOnExit, screenAction(screen, &LoginViewController::loginButton));

    // Runs the same action as the password field's return key, so both ways of logging in behave
    // alike. It ends at 330 + 44 = 374, 10 points above the next button.
    auto logIn = makeButton(330, kit::localized("LoginViewController", "Log in"), "loginButton", screenAction(screen, &LoginViewController::loginButton));
    logIn->setFont(kit::Font::boldSystemFont(17));
    root->addSubview(logIn);
    root->addSubview(makeButton(384, kit::localized("LoginViewController", "New user"), "newUserButton", screenAction(screen, &LoginViewController::newUserButton)));
    root->addSubview(makeButton(560, kit::localized("LoginViewController", "Forgot your password?"), "recoveryPasswordButton",
                                screenAction(screen, &LoginViewController::recoveryPasswordButton)));
    return root;
}
