#pragma once

// ScreenFixture: what every accounts screen test stands on. A real zelvio-store on a free
// loopback port with a fresh data folder (optionally sending mail to a real SMTP server),
// a RecordStore of the test's own pointed at it with its own data folder, the kit's
// application in its state before launch, and a person (kit::UserDriver) in front of it.
//
//   class LoginTest : public ScreenFixture {};
//   TEST_F(LoginTest, ...) {
//       auto login = showInitialScreen();
//       ASSERT_TRUE(user.type(*login->userTextField, "ana"));
//       ...
//   }
//
// TransitionLog records, through the kit's renderer reports, every transition taken and
// every change of the application's touch ignoring.

#include "accounts/LoginViewController.h"
#include "app/assembly/Navigation.h"
#include "support/SmtpServer.h"
#include "support/StoreClientFixture.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include "kit/AlertController.h"
#include "kit/Application.h"
#include "kit/NavigationController.h"
#include "kit/Renderer.h"
#include "kit/RunLoop.h"
#include "kit/UserDriver.h"
#include "kit/Window.h"

#include "store/client/RecordStore.h"
#include "store/client/UserAccount.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

class TransitionLog : public kit::Renderer {
public:
    TransitionLog() : m_subscription(kit::Application::shared().renderHub().subscribe(*this)) {}

    void transitionTaken(kit::ViewController&, const std::string& identifier, kit::ViewController&) override
    {
        transitions.push_back(identifier);
    }
    void interactionIgnoringChanged(bool ignoring) override { (ignoring ? ignoreStarts : ignoreEnds) += 1; }

    std::vector<std::string> transitions;
    int ignoreStarts = 0;
    int ignoreEnds = 0;

private:
    kit::RenderHub::Subscription m_subscription;
};

struct StoreWithMail {
    testsupport::SmtpServer smtp;
    testsupport::StoreServer server{options(smtp)};

    static testsupport::StoreServer::Options options(const testsupport::SmtpServer& mail)
    {
        testsupport::StoreServer::Options options;
        // Every account of a test signs up from the one loopback address.
        options.arguments = {"--smtp-url", mail.url(), "--password-strength", "minimum", "--signups-per-address", "1000"};
        return options;
    }
};

class ScreenFixture : public ::testing::Test {
protected:
    ScreenFixture() : m_server(std::make_unique<StoreWithMail>()) { kit::Application::shared().reset(); }

    ~ScreenFixture() override
    {
        // The screens refer to the test's RecordStore: take them down first.
        kit::Application::shared().reset();
    }

    testsupport::StoreServer& server() { return m_server->server; }
    testsupport::SmtpServer& smtp() { return m_server->smtp; }

    // A fresh client against the test's store; the login it keeps lives in `dataFolder`.
    std::unique_ptr<store::RecordStore> makeRecordStore(const std::filesystem::path& dataFolder)
    {
        auto client = std::make_unique<store::RecordStore>();
        client->configureStore(StoreClientFixture::configurationFor(server(), dataFolder));
        return client;
    }

    // The app's first screen in the window, shown; returns the login screen in it.
    LoginViewController& showInitialScreen()
    {
        auto first = makeInitialScreen(*recordStore);
        auto& window = kit::Application::shared().window();
        window.setRootViewController(first);
        window.makeKeyAndVisible();
        return static_cast<LoginViewController&>(*first->topViewController());
    }

    // An account made straight through a store client of its own, logged out again.
    void createAccount(const std::string& username, const std::string& password, const std::string& email)
    {
        testsupport::TemporaryFolder folder;
        auto client = makeRecordStore(folder.path());
        auto account = std::make_shared<store::UserAccount>();
        account->setUsername(username);
        account->setPassword(password);
        account->setEmail(email);
        std::optional<base::Result<void>> done;
        client->signUp(account, [&](base::Result<void> answer) { done = std::move(answer); });
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done.has_value(); }, 20s));
        ASSERT_TRUE(*done) << done->error().message;
        client->logOut([](base::Result<void>) {});
    }

    // Runs the loop until an alert titled `title` is on top.
    kit::AlertController* waitForAlert(const std::string& title)
    {
        kit::RunLoop::main().runUntil(
            [&] { return user.presentedAlert() && user.presentedAlert()->alertTitle() == title; }, 20s);
        auto* alert = user.presentedAlert();
        return alert && alert->alertTitle() == title ? alert : nullptr;
    }

    // Runs the loop until `identifier` has been taken.
    bool waitForTransition(const std::string& identifier)
    {
        return kit::RunLoop::main().runUntil(
            [&] {
                return std::find(log.transitions.begin(), log.transitions.end(), identifier) != log.transitions.end();
            },
            20s);
    }

    // Runs what the run loop holds now (alert dismissals and their handlers).
    void settle() { kit::RunLoop::main().runPending(); }

    std::unique_ptr<StoreWithMail> m_server;
    testsupport::TemporaryFolder dataFolder;
    std::unique_ptr<store::RecordStore> recordStore = makeRecordStore(dataFolder.path());
    kit::UserDriver user;
    TransitionLog log;
};
