// Accounts through the client: sign-up, log-in and log-out, the login kept between runs,
// and the access rights that records carry for their creator and for a ShareEvent.

#include "support/StoreClientFixture.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

using namespace std::chrono_literals;
using store::RecordQuery;

namespace {

// Most tests use the base fixture's client as one person and otherDevice() as a second one, each
// with its own data folder and so its own kept login. The default access rights are set on a
// client object, so a test that makes a new client and then saves records with it has to install
// them again.
class RecordStoreAccountTest : public StoreClientFixture {
protected:
    void SetUp() override { installAppDefaults(*client); }

    // What the app installs at startup: readable by everyone, writable by the creator.
    static void installAppDefaults(store::RecordStore& on)
    {
        store::AccessRights rights;
        rights.publicRead = true;
        // With GrantCurrentUser::yes a record made by a logged-in user also carries readWrite for
        // that user. The test of the record saved under the defaults expects exactly this: public
        // read plus one grant to the creator.
        on.setDefaultAccess(rights, store::GrantCurrentUser::yes);
    }

    // Every call uses the same folder, so a login file placed in otherData before the call is what
    // the new client starts with. The test of the ended session relies on that.
    std::unique_ptr<store::RecordStore> otherDevice()
    {
        auto made = clientFor(otherData.path());
        installAppDefaults(*made);
        return made;
    }

    // Hands the completion to await and returns the value it was called with, so a test reads the
    // asynchronous outcome as a plain Result.
    base::Result<store::UserAccountPtr> logIn(store::RecordStore& on, const std::string& username,
                                             const std::string& password)
    {
        return await<base::Result<store::UserAccountPtr>>([&](auto done) { on.logIn(username, password, done); });
    }

    base::Result<void> logOut(store::RecordStore& on)
    {
        return await<base::Result<void>>([&](auto done) { on.logOut(done); });
    }

    // The name has to match what the client itself writes. The test of the ended session copies
    // this file under the same name into otherData, where a second client picks it up.
    std::filesystem::path loginFile() const { return clientData.path() / "store-login.json"; }

    testsupport::TemporaryFolder otherData;
};

}

TEST_F(RecordStoreAccountTest, ASignedUpAccountIsTheCurrentUserAndSurvivesARestartOfTheClient)
{
    auto account = signUpAs(*client, "ana");
    ASSERT_FALSE(account->objectId().empty());
    EXPECT_EQ(client->currentUser(), account) << "the same shared account the app handed in";

    // Destroys the client before the file is looked at, so whatever the next client knows about
    // the user comes from disk and not from this object.
    client.reset();
    struct stat status{};
    ASSERT_EQ(::stat(loginFile().c_str(), &status), 0);
    // The mask drops the file-type bits of st_mode and leaves the permission bits; 0600 means that
    // the owner alone may read and write.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    std::ifstream in(loginFile());
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function named kept.
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fixture's passwords start with these words, as the log-in with "correct horse dani"
    // further down shows, so the search finds the password whatever the user name after it.
    EXPECT_EQ(kept.find("correct horse"), std::string::npos) << "the password is never kept";

    client = clientFor(clientData.path());
    auto restored = client->currentUser();
    ASSERT_TRUE(restored) << "currentUser answers at once after a restart";
    EXPECT_EQ(restored->objectId(), account->objectId());
    EXPECT_EQ(restored->username(), "ana");
    EXPECT_EQ(restored->text("name"), "Name of ana");

    // The kept session still works: the user may create records as herself.
    installAppDefaults(*client);
    // The canWrite check below rests on the grant to the current user, so the defaults are
    // installed before this record is made.
    auto join = client->newRecord("JoinEvent");
    join->setField("userId", restored->objectId());
    ASSERT_TRUE(save(*client, join));
    ASSERT_TRUE(join->accessRights());
    EXPECT_TRUE(join->accessRights()->canWrite(restored->objectId()));
}

TEST_F(RecordStoreAccountTest, LogOutClearsTheLoginAlsoForTheNextRun)
{
    signUpAs(*client, "bea");
    ASSERT_TRUE(logOut(*client));
    EXPECT_FALSE(client->currentUser());
    EXPECT_FALSE(std::filesystem::exists(loginFile()));
    // The new client is made while the old one still exists, because the assignment destroys the
    // old one afterwards. The login must therefore be gone from disk once logOut has completed,
    // not only at shutdown.
    client = clientFor(clientData.path());
    EXPECT_FALSE(client->currentUser());
}

TEST_F(RecordStoreAccountTest, LogOutClearsTheCurrentUserEvenWhenTheStoreIsDown)
{
    signUpAs(*client, "carla");
    // With the store gone the log-out request cannot be answered, so logOut reports an error. The
    // login still has to leave both memory and disk, or a person who logs out while offline would
    // be logged in again at the next start.
    server.kill();
    auto done = logOut(*client);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().reason, "store_unreachable");
    EXPECT_FALSE(client->currentUser());
    EXPECT_FALSE(std::filesystem::exists(loginFile()));
}

TEST_F(RecordStoreAccountTest, LogInGivesTheAccountOrTheServicesMessage)
{
    signUpAs(*client, "dani");
    // Signing up leaves dani logged in. Without this log-out, the check for no current user after
    // the refused log-in would meet the login from the sign-up.
    ASSERT_TRUE(logOut(*client));

    auto refused = logIn(*client, "dani", "not the password");
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().message.empty());
    EXPECT_EQ(refused.error().reason.rfind("store.", 0), std::string::npos) << "the service's refusal";
    EXPECT_FALSE(client->currentUser());

    auto account = logIn(*client, "dani", "correct horse dani");
    ASSERT_TRUE(account) << account.error().message;
    EXPECT_EQ((*account)->username(), "dani");
    EXPECT_EQ((*account)->email(), "dani@example.org");
    // Compares pointers: the account given to the completion and the current user are one shared
    // object, not two equal copies.
    EXPECT_EQ(client->currentUser(), *account);
}

TEST_F(RecordStoreAccountTest, ADuplicateUserNameIsRefusedWithTheServicesMessage)
{
    signUpAs(*client, "eva");
    auto device = otherDevice();
    auto again = std::make_shared<store::UserAccount>();
    again->setUsername("eva");
    again->setPassword("another password");
    // The e-mail address and password differ from those of the first sign-up, so the repeated user
    // name is what the refusal is about.
    again->setEmail("eva2@example.org");
    auto done = await<base::Result<void>>([&](auto completion) { device->signUp(again, completion); });
    ASSERT_FALSE(done);
    EXPECT_FALSE(done.error().message.empty());
    EXPECT_FALSE(device->currentUser());
}

// What the default rights let each caller do is the service's access table
// (tests/store/server/AccessMatrixTest.cpp); here, that the client gives a new record
// those rights, and that a refusal the service sends reaches the caller as a message.
TEST_F(RecordStoreAccountTest, ARecordSavedUnderTheDefaultsIsReadableByAllAndWritableByItsCreatorAlone)
{
    auto owner = signUpAs(*client, "fer");
    auto event = client->newRecord("Event");
    event->setField("userId", owner->objectId());
    event->setField("title", std::string("mine"));
    ASSERT_TRUE(save(*client, event));
    // Built by hand and compared as a whole, so an extra grant or a public write right shows up
    // just as a missing grant does.
    store::AccessRights expected;
    expected.publicRead = true;
    expected.grant(owner->objectId(), store::Access::readWrite);
    ASSERT_TRUE(event->accessRights());
    EXPECT_EQ(*event->accessRights(), expected);

    auto device = otherDevice();
    signUpAs(*device, "gala");
    auto seen = find(*device, RecordQuery("Event").equals("objectId", event->objectId()));
    // The list is tested before its size is read, since a failed find holds no list. Exactly one
    // match also makes front() valid in the lines that follow.
    ASSERT_TRUE(seen && seen->size() == 1u);
    ASSERT_TRUE(seen->front()->accessRights());
    EXPECT_EQ(*seen->front()->accessRights(), expected) << "the service keeps the rights the client sent";
    // The user gala can find the event through publicRead but has no grant on it, so reading
    // succeeds and deleting is refused.
    auto refused = remove(*device, seen->front());
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().message.empty());
}

TEST_F(RecordStoreAccountTest, AShareEventIsDeletedByItsRecipientThroughItsOwnRights)
{
    auto recipientDevice = otherDevice();
    auto recipient = signUpAs(*recipientDevice, "hugo");
    auto sharer = signUpAs(*client, "irene");

    auto share = client->newRecord("ShareEvent");
    share->setField("eventId", std::string("someEvent"));
    share->setField("userId", recipient->objectId());
    share->setField("currentUserId", sharer->objectId());
    store::AccessRights rights;
    rights.publicRead = true;
    rights.grant(sharer->objectId(), store::Access::readWrite);
    rights.grant(recipient->objectId(), store::Access::readWrite);
    // Replaces the default rights for this one record. Under the defaults only irene, who creates
    // it, would get a write grant, and hugo could not delete the share meant for him.
    client->setRecordAccess(*share, rights);
    ASSERT_TRUE(save(*client, share));

    auto mine = find(*recipientDevice, RecordQuery("ShareEvent").equals("userId", recipient->objectId()));
    ASSERT_TRUE(mine && mine->size() == 1u);
    EXPECT_TRUE(remove(*recipientDevice, mine->front()));
    // Asked as irene, who holds read access, so an empty answer means the record is deleted and
    // not merely hidden from her. Finding nothing is a success with an empty list, not an error.
    auto after = find(*client, RecordQuery("ShareEvent").equals("objectId", share->objectId()));
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->empty());
}

TEST_F(RecordStoreAccountTest, SignUpUploadsThePhotoAndTheProfileSaveKeepsTheLogin)
{
    auto account = std::make_shared<store::UserAccount>();
    account->setUsername("julia");
    account->setPassword("correct horse julia");
    account->setEmail("julia@example.org");
    account->setField("image", store::makeStoredFile("image.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3}));
    ASSERT_TRUE(await<base::Result<void>>([&](auto done) { client->signUp(account, done); }));
    // The test never uploads the file itself: it only sets the field, and after signUp the
    // account's own file object reports that it is uploaded.
    auto photo = account->file("image");
    ASSERT_TRUE(photo && photo->isUploaded());

    account->setField("surname", std::string("Puig"));
    ASSERT_TRUE(save(*client, account));
    auto others = otherDevice();
    signUpAs(*others, "karl");
    auto listed = find(*others, store::userQuery());
    ASSERT_TRUE(listed) << listed.error().message;
    // The listing is searched by objectId because the test relies on no particular order and other
    // accounts, such as karl's, may be in it.
    auto found = std::find_if(listed->begin(), listed->end(), [&](auto& r) { return r->objectId() == account->objectId(); });
    ASSERT_NE(found, listed->end());
    // The query returns general record pointers. The cast checks that a listed user really is a
    // UserAccount object, which the username and email calls below need.
    auto asAccount = std::dynamic_pointer_cast<store::UserAccount>(*found);
    ASSERT_TRUE(asAccount);
    EXPECT_EQ(asAccount->username(), "julia");
    EXPECT_EQ(asAccount->text("surname"), "Puig");
    EXPECT_EQ(asAccount->email(), "") << "another user's e-mail never arrives";

    // The old client is still alive while the new one reads the folder, so the changed surname
    // must have reached the login file by the time the save completed.
    client = clientFor(clientData.path());
    ASSERT_TRUE(client->currentUser());
    EXPECT_EQ(client->currentUser()->text("surname"), "Puig") << "the kept login follows the profile save";
}

TEST_F(RecordStoreAccountTest, APasswordResetRequestSucceedsForAWellFormedAddress)
{
    signUpAs(*client, "kim");
    EXPECT_TRUE(await<base::Result<void>>([&](auto done) { client->requestPasswordReset("kim@example.org", done); }));
    auto refused = await<base::Result<void>>([&](auto done) { client->requestPasswordReset("", done); });
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().message.empty());
}

TEST_F(RecordStoreAccountTest, TheStoreAnswersInTheFirstOfThePersonsLanguagesItSpeaks)
{
    // Traced through the table: "fr", "ca", "es" passes over French and gives Catalan; "de" alone
    // and an empty list both give English. The last entry packs quality-value syntax into a single
    // language and must end in English, not be taken for Catalan.
    struct Case {
        std::vector<std::string> languages;
        const char* message;
    } cases[] = {
        {{"fr", "ca", "es"}, "L'adreça electrònica no és vàlida."},
        {{"es"}, "La dirección de correo electrónico no es válida."},
        {{"de"}, "The e-mail address is not valid."},
        {{}, "The e-mail address is not valid."},
        {{"ca;q=0,x"}, "The e-mail address is not valid."},
    };
    for (const auto& scenario : cases) {
        // front() on an empty vector is undefined, so the scenario without languages gets a label
        // of its own.
        SCOPED_TRACE(scenario.languages.empty() ? std::string("no language") : scenario.languages.front());
        testsupport::TemporaryFolder folder;
        auto configuration = configurationFor(server, folder.path());
        configuration.languages = scenario.languages;
        // A fresh client for each scenario keeps one language list from reaching the next.
        // Declared after folder, it is destroyed first, while its data folder still exists.
        store::RecordStore person;
        person.configureStore(configuration);
        auto refused = await<base::Result<void>>([&](auto done) { person.requestPasswordReset("kim@", done); });
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, scenario.message);
    }
}

TEST_F(RecordStoreAccountTest, ASessionTheStoreHasEndedEndsTheKeptLoginAndLogInStillWorks)
{
    signUpAs(*client, "lola");
    // The same login on a second device, which then logs out and so ends the session.
    std::filesystem::copy_file(loginFile(), otherData.path() / "store-login.json");
    // The copied file has to be in place before this client is made, because the client takes up a
    // kept login when it starts.
    auto device = otherDevice();
    ASSERT_TRUE(device->currentUser());
    ASSERT_TRUE(logOut(*device));

    auto record = client->newRecord("JoinEvent");
    record->setField("userId", std::string("x"));
    // This client still believes it is logged in. The store's refusal tells it that the session
    // has ended, and it then drops the login from memory and disk, as the checks below show.
    auto refused = save(*client, record);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, base::ErrorCode::unauthenticated);
    EXPECT_EQ(refused.error().reason, "invalid_session");
    EXPECT_FALSE(client->currentUser());
    EXPECT_FALSE(std::filesystem::exists(loginFile()));

    auto again = logIn(*client, "lola", "correct horse lola");
    ASSERT_TRUE(again) << again.error().message;
    // The same record object goes out again: the refused save must leave it in a state that can be
    // saved once there is a new session.
    EXPECT_TRUE(save(*client, record));
}

namespace {

// Unsets a variable for the test's length and puts it back after.
class UnsetVariable {
public:
    // Keeps the pointer and not a copy of the name, so the name must outlive the object, as the
    // string literals used here do.
    explicit UnsetVariable(const char* name) : m_name(name)
    {
        // The value is copied before unsetenv, which may invalidate the pointer from getenv. A
        // variable that was not set leaves m_value empty, and the destructor then sets nothing.
        if (const char* value = std::getenv(name))
            m_value = value;
        ::unsetenv(name);
    }
    ~UnsetVariable()
    {
        if (m_value)
            ::setenv(m_name, m_value->c_str(), 1);
    }

private:
    const char* m_name;
    std::optional<std::string> m_value;
};

// The account's kept-login file in its home from the password database; whatever was
// there before the test is put back after it, and a folder the test made is removed.
class HomeLoginFile {
public:
    HomeLoginFile()
    {
        // The password database is asked because the test unsets HOME. getpwuid returns null when
        // the user has no entry, hence the check before pw_dir is used.
        const passwd* account = ::getpwuid(::getuid());
        path = std::filesystem::path(account && account->pw_dir ? account->pw_dir : "")
            / ".local/share/zelvio/store-login.json";
        // Has to be noted before a client writes its login, since afterwards a folder made by the
        // test looks the same as one that was already there.
        m_folderExisted = std::filesystem::exists(path.parent_path());
        std::ifstream in(path);
        if (in)
            m_before = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Undoes the test in one of three ways: the whole folder goes if it was not there before, only
    // the file goes if the folder was there without it, and otherwise the old contents are written
    // back.
    ~HomeLoginFile()
    {
        // Passing an error_code selects the overloads that do not throw on a file system error,
        // which matters inside a destructor.
        std::error_code ignored;
        if (!m_folderExisted) {
            std::filesystem::remove_all(path.parent_path(), ignored);
            return;
        }
        if (!m_before) {
            std::filesystem::remove(path, ignored);
            return;
        }
        // The temporary stream is closed at the end of this statement, so the contents are written
        // out before the permissions are set.
        std::ofstream(path) << *m_before;
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
            ignored);
    }

    std::filesystem::path path;

private:
    bool m_folderExisted = false;
    std::optional<std::string> m_before;
};

}

TEST_F(RecordStoreAccountTest, WithoutHomeTheLoginIsKeptInTheAccountsHomeNeverInTheSharedTemporaryFolder)
{
    UnsetVariable home("HOME");
    UnsetVariable data("XDG_DATA_HOME");
    // Made before any client so that it captures the earlier state, and declared before them so
    // that it is destroyed after them, when no client is left that could write the file again.
    HomeLoginFile kept;
    auto sharedFolder = std::filesystem::temp_directory_path() / ".local/share/zelvio";
    auto shared = sharedFolder / "store-login.json";
    std::error_code ignored;
    // Clears what an earlier run may have left, so that a file found here later was written by
    // this test.
    std::filesystem::remove_all(sharedFolder, ignored);

    // Passes no data folder, so the client has to choose the place itself. Two separate clients
    // come from this, one that writes the login and one that must find it.
    auto defaultPlace = [&] {
        auto made = std::make_unique<store::RecordStore>();
        made->configureStore(configurationFor(server, {}));
        installAppDefaults(*made);
        return made;
    };
    auto device = defaultPlace();
    auto account = signUpAs(*device, "ana");
    device.reset();

    EXPECT_FALSE(std::filesystem::exists(shared));
    struct stat status{};
    ASSERT_EQ(::stat(kept.path.c_str(), &status), 0) << kept.path;
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    auto restarted = defaultPlace();
    ASSERT_TRUE(restarted->currentUser());
    EXPECT_EQ(restarted->currentUser()->objectId(), account->objectId());
}
