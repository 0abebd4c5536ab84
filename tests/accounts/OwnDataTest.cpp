// A person's own data and mails from the profile, as a person uses it: the mail switches
// show the store's choice and keep a flip (a store that is gone puts it back and says
// so); "Download my data" saves the
// store's zip of their account in the downloads folder and says where (a second one beside
// it, a store that is gone said so); "Delete my account" refuses a wrong password with a
// clear message and keeps everything, and with the right one lands on the login screen
// with the account gone.

#include "AfterLoginFixture.h"

#include "support/ZipEntries.h"

#include "kit/Button.h"
#include "kit/Switch.h"

#include <fstream>
#include <sstream>

namespace {

// Points the downloads folder at a folder of the test's own while it lives.
class DownloadsFolder {
public:
    DownloadsFolder() { ::setenv("XDG_DOWNLOAD_DIR", (m_folder.path() / "Downloads").c_str(), 1); }
    ~DownloadsFolder() { ::unsetenv("XDG_DOWNLOAD_DIR"); }

    std::filesystem::path path() const { return m_folder.path() / "Downloads"; }

private:
    testsupport::TemporaryFolder m_folder;
};

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class OwnDataTest : public AfterLoginFixture {
protected:
    void tapButton(UserProfileViewController& profile, const std::string& identifier)
    {
        auto* button = profile.view().viewWithIdentifier(identifier);
        ASSERT_NE(button, nullptr) << identifier;
        ASSERT_TRUE(user.tap(*button));
    }

    // "Delete my account", the password typed into its alert, and "Delete".
    void deleteWithPassword(UserProfileViewController& profile, const std::string& password)
    {
        tapButton(profile, "deleteAccountButton");
        auto* dialog = user.presentedAlert();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->alertTitle(), "Delete my account");
        ASSERT_EQ(dialog->textFields().size(), 1u);
        EXPECT_TRUE(dialog->textFields()[0]->isSecureTextEntry());
        ASSERT_TRUE(user.typeIntoAlertField(0, password));
        ASSERT_TRUE(user.chooseAlertAction("Delete"));
    }

    std::optional<store::NoticeChoice> storedChoice()
    {
        std::optional<base::Result<store::NoticeChoice>> answer;
        recordStore->findNoticeChoice([&](base::Result<store::NoticeChoice> found) { answer = std::move(found); });
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return answer.has_value(); }, 20s));
        if (!answer || !*answer)
            return std::nullopt;
        return **answer;
    }

    base::Result<void> logInAgain(const std::string& username, const std::string& password)
    {
        testsupport::TemporaryFolder folder;
        auto client = makeRecordStore(folder.path());
        std::optional<base::Result<void>> done;
        client->logIn(username, password, [&](auto answer) {
            done = answer ? base::Result<void>() : base::Result<void>(answer.error());
        });
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return done.has_value(); }, 20s));
        return done.value_or(base::Error{base::ErrorCode::internal, "no_answer", "no answer"});
    }
};

}

TEST_F(OwnDataTest, DownloadMyDataSavesTheZipInTheDownloadsFolderBesideAnEarlierOneAndSaysWhere)
{
    DownloadsFolder downloads;
    signUpThroughForm("ana");
    auto& profile = openProfile();

    std::vector<std::filesystem::path> saved;
    for (int download = 0; download < 2; ++download) {
        tapButton(profile, "downloadDataButton");
        auto* told = waitForAlert("Your data is saved");
        ASSERT_NE(told, nullptr);
        std::string message = told->message().value_or("");
        ASSERT_TRUE(message.starts_with("Saved as " + downloads.path().string() + "/zelvio-data-")) << message;
        saved.emplace_back(message.substr(std::string("Saved as ").size()));
        ASSERT_TRUE(user.chooseAlertAction("OK"));
        settle();
    }
    ASSERT_NE(saved[0], saved[1]) << "the second download keeps the first";
    EXPECT_TRUE(saved[1].filename().string().ends_with(" (2).zip")) << saved[1];
    for (const auto& path : saved) {
        auto entries = testsupport::zipEntries(fileText(path));
        auto account = nlohmann::json::parse(entries["account.json"]);
        EXPECT_EQ(account["username"], "ana");
        EXPECT_EQ(account["fields"]["name"], "Ana");
        EXPECT_EQ(entries.count("events.json"), 1u);
    }

    server().kill();
    tapButton(profile, "downloadDataButton");
    auto* failed = waitForAlert("Your data was not downloaded");
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(failed->message().value_or("").empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(downloads.path()), {}), 2) << "nothing half saved";
}

TEST_F(OwnDataTest, AWrongPasswordKeepsTheAccountAndTheRightOneDeletesItAndLandsOnTheLoginScreen)
{
    signUpThroughForm("ana");
    auto& profile = openProfile();

    deleteWithPassword(profile, "not my password");
    auto* refused = waitForAlert("Your account was not deleted");
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->message(), "That password is not right. Your account was not deleted.");
    ASSERT_TRUE(user.chooseAlertAction("OK"));
    settle();
    EXPECT_EQ(user.visibleScreen(), &profile);
    ASSERT_NE(recordStore->currentUser(), nullptr);
    EXPECT_TRUE(logInAgain("ana", "secret")) << "the account is all there";

    deleteWithPassword(profile, "secret");
    ASSERT_TRUE(waitForTransition("fromUserProfileToLogin"));
    EXPECT_NE(dynamic_cast<LoginViewController*>(user.visibleScreen()), nullptr);
    EXPECT_EQ(recordStore->currentUser(), nullptr);
    EXPECT_EQ(makeRecordStore(dataFolder.path())->currentUser(), nullptr) << "the kept login is gone too";
    auto again = logInAgain("ana", "secret");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().code, base::ErrorCode::unauthenticated);
}

TEST_F(OwnDataTest, TheMailSwitchesShowTheStoresChoiceKeepAFlipAndPutBackOneTheStoreCannotSave)
{
    signUpThroughForm("ana");
    auto* profile = &openProfile();
    std::function<bool()> loaded = [&] { return profile->reminderMailsSwitch->isUserInteractionEnabled(); };
    ASSERT_TRUE(kit::RunLoop::main().runUntil(loaded, 20s));
    EXPECT_TRUE(profile->changeMailsSwitch->isOn());
    EXPECT_FALSE(profile->reminderMailsSwitch->isOn());

    ASSERT_TRUE(user.tap(*profile->reminderMailsSwitch));
    ASSERT_TRUE(user.tap(*profile->changeMailsSwitch));
    // Both flips saved, each on its own: the next visit shows them.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !profile->changeMailsSwitch->isOn() && storedChoice() == store::NoticeChoice{false, true}; }, 20s));
    chooseMenuRow("searchRow");
    profile = &openProfile();
    ASSERT_TRUE(kit::RunLoop::main().runUntil(loaded, 20s));
    EXPECT_FALSE(profile->changeMailsSwitch->isOn());
    EXPECT_TRUE(profile->reminderMailsSwitch->isOn());

    server().kill();
    ASSERT_TRUE(user.tap(*profile->reminderMailsSwitch));
    ASSERT_NE(waitForAlert("Your choice was not saved"), nullptr);
    EXPECT_TRUE(profile->reminderMailsSwitch->isOn()) << "put back as the store has it";
}

