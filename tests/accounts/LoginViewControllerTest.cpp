/*
 * Drives the login screen as a person would, typing and tapping through the user driver, against a
 * running store and a mail server whose messages can be read. Tests that need an account make it
 * before they show the screen, then act and wait for an alert or a transition where an answer is
 * due. That something did not happen is shown by the log's counters, or by a later request whose
 * answer would have come second.
 */
#include "ScreenFixture.h"

#include "accounts/NewUserViewController.h"
#include "events/discover/MainViewController.h"

#include "kit/Button.h"
#include "kit/TextField.h"
#include "kit/View.h"

#include "support/Polling.h"

using testing::HasSubstr;

namespace {

class LoginViewControllerTest : public ScreenFixture {
protected:
    // Returns once the button is tapped, without waiting for the answer, so callers can look at
    // the busy state or wait for an alert or a transition. A failed ASSERT here ends this helper
    // and not the test that called it.
    void logIn(LoginViewController& login, const std::string& username, const std::string& password)
    {
        ASSERT_TRUE(user.type(*login.userTextField, username));
        ASSERT_TRUE(user.type(*login.passwordTextField, password));
        ASSERT_TRUE(user.tap(button(login, "loginButton")));
    }

    static kit::Button& button(LoginViewController& login, const std::string& identifier)
    {
        return dynamic_cast<kit::Button&>(*login.view().viewWithIdentifier(identifier));
    }

    bool mainScreenShown() const { return dynamic_cast<MainViewController*>(user.visibleScreen()) != nullptr; }
};

TEST_F(LoginViewControllerTest, TheLayoutNamesItsElementsAndHidesThePassword)
{
    auto& login = showInitialScreen();
    EXPECT_EQ(login.userTextField->accessibilityIdentifier(), "userTextField");
    EXPECT_EQ(login.userTextField->placeholder(), "User");
    EXPECT_EQ(login.passwordTextField->placeholder(), "Password");
    EXPECT_TRUE(login.passwordTextField->isSecureTextEntry());
    EXPECT_TRUE(user.visibleNavigationController()->isNavigationBarHidden());
    EXPECT_EQ(user.visibleScreen(), &login);
}

TEST_F(LoginViewControllerTest, AnEmptyFieldIsRefusedAndSendsNothing)
{
    createAccount("ana", "secret", "ana@example.org");
    auto& login = showInitialScreen();
    struct Case {
        const char* username;
        const char* password;
    };
    for (Case input : {Case{"", ""}, Case{"ana", ""}, Case{"", "secret"}}) {
        SCOPED_TRACE(std::string("user '") + input.username + "', password '" + input.password + "'");
        ASSERT_TRUE(user.type(*login.userTextField, input.username));
        ASSERT_TRUE(user.type(*login.passwordTextField, input.password));
        ASSERT_TRUE(user.tap(button(login, "loginButton")));
        // Read without waiting: the refusal has to be on screen when the tap returns.
        auto* alert = user.presentedAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), "Authentication failed");
        EXPECT_EQ(alert->message(), "Invalid username and password. Try again.");
        EXPECT_EQ(alert->actionTitles(), std::vector<std::string>{"OK"});
        ASSERT_TRUE(user.chooseAlertAction("OK"));
        settle();
        // Cleared for the next case: a person selects all and deletes.
        login.userTextField->setText("");
        login.passwordTextField->setText("");
    }
    // Nothing was sent: no busy indicator ever, and the next real login's answer is the
    // first one to arrive (a stray empty login would have answered "Login Error" before it).
    EXPECT_EQ(login.activityIndicator(), nullptr);
    // A login blocks touches while it runs, so zero means that the loop began none. It has to be
    // read before the real login below, which raises it.
    EXPECT_EQ(log.ignoreStarts, 0);
    EXPECT_EQ(recordStore->currentUser(), nullptr);
    logIn(login, "ana", "secret");
    ASSERT_TRUE(waitForTransition("fromLoginToMain"));
    EXPECT_EQ(user.presentedAlert(), nullptr);
}

TEST_F(LoginViewControllerTest, AWrongPasswordShowsTheStoresMessageAndKeepsTheFields)
{
    createAccount("ana", "secret", "ana@example.org");
    auto& login = showInitialScreen();
    logIn(login, "ana", "wrong");
    auto* alert = waitForAlert("Login Error");
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(alert->message().has_value());
    EXPECT_FALSE(alert->message()->empty());
    // The wording is left to the store: any text passes that is not blank and not this fixed
    // sentence.
    EXPECT_NE(alert->message(), "Error! Try again, please");
    EXPECT_EQ(login.userTextField->text(), "ana");
    EXPECT_EQ(login.passwordTextField->text(), "wrong");
    EXPECT_TRUE(log.transitions.empty());
    EXPECT_EQ(recordStore->currentUser(), nullptr);
}

TEST_F(LoginViewControllerTest, ASuccessfulLoginMovesToTheMainScreen)
{
    createAccount("ana", "secret", "ana@example.org");
    auto& login = showInitialScreen();
    logIn(login, "ana", "secret");
    ASSERT_TRUE(waitForTransition("fromLoginToMain"));
    // The wait shows that the transition happened; comparing the whole list shows that it happened
    // once and that no other did.
    EXPECT_EQ(log.transitions, std::vector<std::string>{"fromLoginToMain"});
    EXPECT_TRUE(mainScreenShown());
    ASSERT_NE(recordStore->currentUser(), nullptr);
    EXPECT_EQ(recordStore->currentUser()->username(), "ana");
}

TEST_F(LoginViewControllerTest, AHeldLoginMovesOnAsSoonAsTheScreenAppears)
{
    createAccount("ana", "secret", "ana@example.org");
    {
        // Kept in its own block so that the reference to this screen is out of scope before the
        // application is reset.
        auto& login = showInitialScreen();
        logIn(login, "ana", "secret");
        ASSERT_TRUE(waitForTransition("fromLoginToMain"));
    }
    // A restart: a new client restores the login from the same data folder.
    kit::Application::shared().reset();
    // Emptied so that the list compared below holds just the transitions after the restart.
    log.transitions.clear();
    recordStore = makeRecordStore(dataFolder.path());
    ASSERT_NE(recordStore->currentUser(), nullptr);
    showInitialScreen();
    // No wait here: the move must be made by the time showInitialScreen returns.
    EXPECT_EQ(log.transitions, std::vector<std::string>{"fromLoginToMain"});
    EXPECT_TRUE(mainScreenShown());
}

TEST_F(LoginViewControllerTest, APasswordOfSpacesIsSentAsTyped)
{
    createAccount("spaces", "   ", "spaces@example.org");
    auto& login = showInitialScreen();
    // One space against a password of three. Were spaces trimmed, the field would count as empty
    // and the alert would be "Authentication failed"; "Login Error" shows that the space was sent,
    // and that it did not pass for three.
    logIn(login, "spaces", " ");
    ASSERT_NE(waitForAlert("Login Error"), nullptr);
    ASSERT_TRUE(user.chooseAlertAction("OK"));
    settle();
    // A refused login leaves the password in the field, so the single space is removed before
    // three are typed.
    login.passwordTextField->setText("");
    ASSERT_TRUE(user.type(*login.passwordTextField, "   "));
    ASSERT_TRUE(user.tap(button(login, "loginButton")));
    ASSERT_TRUE(waitForTransition("fromLoginToMain"));
    EXPECT_EQ(recordStore->currentUser()->username(), "spaces");
}

TEST_F(LoginViewControllerTest, TheBusyIndicatorBlocksEveryTapWhileALoginRunsAndIsReleasedOnce)
{
    createAccount("ana", "secret", "ana@example.org");
    auto& login = showInitialScreen();
    logIn(login, "ana", "wrong");
    ASSERT_NE(login.activityIndicator(), nullptr);
    EXPECT_TRUE(login.activityIndicator()->isAnimating());
    // The reason is compared too, so a tap refused for some other cause does not pass. error() is
    // read after ASSERT_FALSE because a successful result has none.
    for (const char* identifier : {"loginButton", "newUserButton", "recoveryPasswordButton"}) {
        auto refused = user.tap(button(login, identifier));
        ASSERT_FALSE(refused) << identifier;
        EXPECT_EQ(refused.error().reason, "ignoring_touches") << identifier;
    }
    EXPECT_FALSE(user.type(*login.userTextField, "x"));
    ASSERT_NE(waitForAlert("Login Error"), nullptr);
    EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents());
    EXPECT_FALSE(login.activityIndicator()->isAnimating());
    // One start and one end: the block was neither begun twice nor lifted twice, which the flag
    // alone would not show.
    EXPECT_EQ(log.ignoreStarts, 1);
    EXPECT_EQ(log.ignoreEnds, 1);
    ASSERT_TRUE(user.chooseAlertAction("OK"));
}

TEST_F(LoginViewControllerTest, CancellingTheResetDialogSendsNothing)
{
    // The cancelled address has an account, so a request sent on Cancel would be mailed.
    createAccount("cid", "secret", "cancelled@example.org");
    auto& login = showInitialScreen();
    ASSERT_TRUE(user.tap(button(login, "recoveryPasswordButton")));
    auto* dialog = user.presentedAlert();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->alertTitle(), "Reset password");
    EXPECT_EQ(dialog->message(), "Enter your email address");
    EXPECT_EQ(dialog->actionTitles(), (std::vector<std::string>{"Reset password", "Cancel"}));
    EXPECT_EQ(dialog->action("Reset password")->style(), kit::AlertActionStyle::defaultStyle);
    EXPECT_EQ(dialog->action("Cancel")->style(), kit::AlertActionStyle::cancel);
    ASSERT_EQ(dialog->textFields().size(), 1u);
    EXPECT_EQ(dialog->textFields()[0]->placeholder(), "Email");
    EXPECT_EQ(dialog->textFields()[0]->keyboardType(), kit::KeyboardType::emailAddress);
    ASSERT_TRUE(user.typeIntoAlertField(0, "cancelled@example.org"));
    ASSERT_TRUE(user.chooseAlertAction("Cancel"));
    settle();
    EXPECT_EQ(user.presentedAlert(), nullptr);
    EXPECT_EQ(login.activityIndicator(), nullptr);
    // The service mails in the order asked, so once the next reset's mail has come, a mail
    // for the cancelled address would have come before it.
    createAccount("bea", "secret", "bea@example.org");
    ASSERT_TRUE(user.tap(button(login, "recoveryPasswordButton")));
    ASSERT_TRUE(user.typeIntoAlertField(0, "bea@example.org"));
    ASSERT_TRUE(user.chooseAlertAction("Reset password"));
    // This is the answer to the request and not the dialog, which carries the same title and was
    // closed by the choice.
    ASSERT_NE(waitForAlert("Reset password"), nullptr);
    ASSERT_TRUE(testsupport::pollUntil([&] { return !smtp().messages().empty(); }, 20s));
    // A mail for the cancelled address would come first, so it would either make the count two or
    // stand at position 0; both are checked.
    ASSERT_EQ(smtp().messages().size(), 1u);
    EXPECT_THAT(smtp().messages()[0], HasSubstr("bea@example.org"));
    EXPECT_THAT(smtp().messages()[0], testing::Not(HasSubstr("cancelled@example.org")));
}

TEST_F(LoginViewControllerTest, AResetReachesTheMailServerAndNamesTheAddressAsTyped)
{
    // The capitals matter: an address put in lower case on the way would fail the comparisons
    // below.
    createAccount("ana", "secret", "Ana.Mail@example.org");
    auto& login = showInitialScreen();
    ASSERT_TRUE(user.tap(button(login, "recoveryPasswordButton")));
    ASSERT_TRUE(user.typeIntoAlertField(0, "Ana.Mail@example.org"));
    ASSERT_TRUE(user.chooseAlertAction("Reset password"));
    // No busy indicator for a reset: the screen stays touchable while it runs.
    EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents());
    auto* answer = waitForAlert("Reset password");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->message(), "Check Ana.Mail@example.org email inbox and follow the provided instructions");
    // The reset dialog has the same title but holds a text field, so an alert without fields
    // cannot be that dialog.
    EXPECT_TRUE(answer->textFields().empty());
    // The alert does not show that the mail has arrived, so the mail is waited for on its own.
    ASSERT_TRUE(testsupport::pollUntil([&] { return smtp().messages().size() == 1; }, 20s));
    EXPECT_THAT(smtp().messages()[0], HasSubstr("Ana.Mail@example.org"));
    EXPECT_EQ(log.ignoreStarts, 0);
}

TEST_F(LoginViewControllerTest, AResetTheStoreRefusesShowsItsMessage)
{
    auto& login = showInitialScreen();
    ASSERT_TRUE(user.tap(button(login, "recoveryPasswordButton")));
    // Confirmed with nothing typed into the address field, so no mail may follow.
    ASSERT_TRUE(user.chooseAlertAction("Reset password"));
    auto* answer = waitForAlert("Error has ocurred during reset password process");
    ASSERT_NE(answer, nullptr);
    ASSERT_TRUE(answer->message().has_value());
    EXPECT_FALSE(answer->message()->empty());
    EXPECT_TRUE(smtp().messages().empty());
}

TEST_F(LoginViewControllerTest, TheNewUserButtonOpensTheSignUpForm)
{
    auto& login = showInitialScreen();
    ASSERT_TRUE(user.tap(button(login, "newUserButton")));
    EXPECT_EQ(log.transitions, std::vector<std::string>{"fromLoginToNewUser"});
    EXPECT_NE(dynamic_cast<NewUserViewController*>(user.visibleScreen()), nullptr);
}

}

namespace {

TEST_F(LoginViewControllerTest, TheReturnKeyInThePasswordFieldLogsIn)
{
    createAccount("ana", "secret", "ana@example.org");
    auto& login = showInitialScreen();
    ASSERT_TRUE(user.type(*login.userTextField, "ana"));
    ASSERT_TRUE(user.pressReturn(*login.userTextField));
    EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents()) << "the user field's return only ends its editing";
    ASSERT_TRUE(user.type(*login.passwordTextField, "secret"));
    ASSERT_TRUE(user.pressReturn(*login.passwordTextField));
    EXPECT_TRUE(kit::Application::shared().isIgnoringInteractionEvents()) << "logging in";
    // The condition runs the main loop's pending work itself, so that the login's answer can be
    // handled while the test waits.
    EXPECT_TRUE(testsupport::pollUntil([&] {
        kit::RunLoop::main().runPending();
        return mainScreenShown();
    }, std::chrono::seconds(20)));
}

TEST_F(LoginViewControllerTest, ALogInTheStoreDoesNotAnswerEndsWithCancelAndTheScreenStaysAsItWas)
{
    createAccount("ana", "secret", "ana@example.org");
    auto& login = showInitialScreen();
    // Paused before the login is sent, so that no answer arrives and the waiting state lasts until
    // it is cancelled.
    server().pause();
    logIn(login, "ana", "secret");
    ASSERT_TRUE(kit::Application::shared().isIgnoringInteractionEvents());
    EXPECT_FALSE(user.tap(button(login, "newUserButton"))) << "the rest of the screen waits";
    ASSERT_NE(login.waitCancelButton(), nullptr);
    // This button must take a tap although newUserButton has just refused one, so it is exempt
    // from the block on touches.
    ASSERT_TRUE(user.tap(*login.waitCancelButton()));

    EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents());
    EXPECT_EQ(login.userTextField->text(), "ana");
    EXPECT_EQ(login.passwordTextField->text(), "secret");
    EXPECT_EQ(user.presentedAlert(), nullptr);
    EXPECT_EQ(user.visibleScreen(), &login);
    // The store wakes and logs her in after all: the screen that was left stays put.
    server().resume();
    // Cancelling ends the wait on the screen and not the login itself: the current user is still
    // set once the store answers. This has to be waited for, since until then an unmoved screen
    // would prove nothing.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return recordStore->currentUser() != nullptr; }, std::chrono::seconds(20)));
    // Gives a late transition time to happen before the checks that there was none.
    settle();
    EXPECT_EQ(user.visibleScreen(), &login);
    EXPECT_EQ(log.transitions.size(), 0u);
}

}
