#pragma once

// AfterLoginFixture: the screens after login, reached the way a person reaches them. An
// account is made through the app's own sign-up form (which lands in the side menu), or
// by the store's HTTP API for the other people in the store; the side menu is opened with
// the front screen's menu button and its rows chosen with the user driver.
//
//   class ProfileTest : public AfterLoginFixture {};
//   TEST_F(ProfileTest, ...) {
//       signUpThroughForm("ana");
//       auto& profile = openProfile();
//       EXPECT_EQ(profile.nameTextField->text(), "Ana");
//   }

#include "ScreenFixture.h"

#include "accounts/NewUserViewController.h"
#include "accounts/UserProfileViewController.h"
#include "app/toolkit/DateConventions.h"
#include "app/menu/MenuTableViewController.h"

#include "kit/BarButtonItem.h"
#include "kit/DatePicker.h"
#include "kit/Image.h"
#include "kit/PhotoLibrary.h"
#include "kit/SideMenuContainer.h"
#include "kit/TextField.h"
#include "kit/Toolbar.h"

#include <cstdint>

class AfterLoginFixture : public ScreenFixture {
protected:
    using Clock = std::chrono::system_clock;

    AfterLoginFixture() { usePhotoLibrary(); }

    void usePhotoLibrary()
    {
        kit::Application::shared().setPhotoLibrary(std::make_shared<kit::PhotoLibrary>(std::vector{picture, otherPicture}));
    }

    // A picture JPEG cannot shrink to nothing: colour gradients, shifted by `phase`.
    static kit::ImagePtr gradient(int phase)
    {
        constexpr int width = 320;
        constexpr int height = 240;
        std::vector<std::uint8_t> rgba;
        rgba.reserve(width * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                rgba.push_back(static_cast<std::uint8_t>(x * 255 / width + phase));
                rgba.push_back(static_cast<std::uint8_t>(y * 255 / height));
                rgba.push_back(static_cast<std::uint8_t>((x * y + phase) % 256));
                rgba.push_back(255);
            }
        }
        return std::make_shared<kit::Image>(width, height, std::move(rgba));
    }

    // Noon of a day 36 years ago in the device's time zone, safely inside that day.
    static Clock::time_point birthdayToPick()
    {
        auto midnight = birthdayFromText(birthdayText(Clock::now() - std::chrono::hours(24 * 365 * 36)));
        return *midnight + std::chrono::hours(12);
    }

    // Who the sign-up form is filled in for; the e-mail is the username at example.org.
    struct NewAccount {
        std::string username;
        std::string name = "Ana";
        std::string surname = "Puig";
        std::string password = "secret";
    };

    // Signs up "Ana Puig" as `username` through the sign-up form, which lands in the side
    // menu with the search screen in front.
    void signUpThroughForm(const std::string& username)
    {
        auto& login = showInitialScreen();
        signUpFrom(login, {username});
    }

    // The same from the login screen `login`, for `account`, with the photo library's
    // first picture.
    void signUpFrom(LoginViewController& login, const NewAccount& account)
    {
        ASSERT_TRUE(user.tap(*login.view().viewWithIdentifier("newUserButton")));
        auto* form = dynamic_cast<NewUserViewController*>(user.visibleScreen());
        ASSERT_NE(form, nullptr);
        const std::vector<std::pair<kit::TextField*, std::string>> texts = {
            {form->newNameTextField, account.name},         {form->newSurnameTextField, account.surname},
            {form->newUserTextField, account.username},     {form->newPasswordTextField, account.password},
            {form->newEmailTextField, account.username + "@example.org"}};
        for (const auto& [field, text] : texts)
            ASSERT_TRUE(user.type(*field, text));
        ASSERT_TRUE(user.beginEditing(*form->birthdayTextField));
        ASSERT_TRUE(user.spinDatePicker(dynamic_cast<kit::DatePicker&>(*form->birthdayTextField->inputView()),
                                        birthdayToPick()));
        auto& toolbar = dynamic_cast<kit::Toolbar&>(*form->birthdayTextField->inputAccessoryView());
        ASSERT_TRUE(user.tapBarButton(*toolbar.items().at(0)));
        ASSERT_TRUE(user.tap(*form->view().viewWithIdentifier("newUploadPhotoButton")));
        ASSERT_TRUE(user.chooseAlertAction("Select image", "Library"));
        settle();
        ASSERT_TRUE(user.pickPhoto(0));
        settle();
        ASSERT_TRUE(user.tap(*form->view().viewWithIdentifier("signUpButton")));
        ASSERT_TRUE(waitForTransition("fromLoginToMain"));
        ASSERT_TRUE(waitUntilTouchable());
    }

    // Logs in through the login screen shown now.
    void logInThroughForm(const std::string& username, const std::string& password)
    {
        auto* login = dynamic_cast<LoginViewController*>(user.visibleScreen());
        ASSERT_NE(login, nullptr);
        ASSERT_TRUE(user.type(*login->userTextField, username));
        ASSERT_TRUE(user.type(*login->passwordTextField, password));
        ASSERT_TRUE(user.tap(*login->view().viewWithIdentifier("loginButton")));
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return containerShown(); }, 20s));
        ASSERT_TRUE(waitUntilTouchable());
    }

    bool waitUntilTouchable()
    {
        return kit::RunLoop::main().runUntil([] { return !kit::Application::shared().isIgnoringInteractionEvents(); },
                                             20s);
    }

    bool containerShown() const
    {
        return dynamic_cast<kit::SideMenuContainer*>(kit::Application::shared().window().rootViewController().get());
    }

    kit::SideMenuContainer& container()
    {
        return dynamic_cast<kit::SideMenuContainer&>(*kit::Application::shared().window().rootViewController());
    }

    MenuTableViewController& menu() { return dynamic_cast<MenuTableViewController&>(*container().rearViewController()); }

    // The menu button in the bar of the front screen shown now.
    kit::BarButtonItem& frontMenuButton()
    {
        kit::ViewController* top = container().frontNavigationController()->topViewController();
        return *top->navigationItem().leftBarButtonItems().at(0);
    }

    kit::Color statusBarColor() const
    {
        return kit::Application::shared().statusBarView().backgroundColor().value_or(kit::Color::clear());
    }

    bool statusBarHasNoColor() const { return !kit::Application::shared().statusBarView().backgroundColor(); }

    // Opens the menu with the front screen's button and chooses the row `identifier`.
    void chooseMenuRow(const std::string& identifier)
    {
        if (container().menuState() == kit::SideMenuContainer::MenuState::hidden) {
            ASSERT_TRUE(user.tapBarButton(frontMenuButton()));
        }
        auto row = menu().menuRows()->indexPathOf(identifier);
        ASSERT_TRUE(row.has_value()) << identifier;
        ASSERT_TRUE(user.selectRow(menu().tableView(), *row));
    }

    // Chooses "Profile" in the menu and waits until the profile has loaded.
    UserProfileViewController& openProfile()
    {
        chooseMenuRow("profileRow");
        auto* profile = dynamic_cast<UserProfileViewController*>(user.visibleScreen());
        EXPECT_NE(profile, nullptr);
        EXPECT_TRUE(waitUntilTouchable());
        return *profile;
    }

    kit::ImagePtr picture = gradient(0);
    kit::ImagePtr otherPicture = gradient(90);
};
