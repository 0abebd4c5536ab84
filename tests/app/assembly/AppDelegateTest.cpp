/*
 * Launches the app's delegate on a new store client and checks what the launch leaves behind in
 * that client: the pause it makes, the rights that new records get, and a login kept from an
 * earlier run. Each test calls `launch` before it uses the client, and uses a folder name of its
 * own so that no login carries over from another test.
 */
#include "app/assembly/AppDelegate.h"

#include "backend/Schema.h"
#include "kit/Application.h"
#include "support/StoreClientFixture.h"

#include <any>

using namespace std::chrono_literals;

namespace {

class AppDelegateLaunchTest : public StoreClientFixture {
protected:
    // Launches an AppDelegate over a fresh client kept in `dataFolder`, as the app does at
    // start; answers the delegate's result.
    bool launch(store::RecordStore& on, const std::filesystem::path& dataFolder,
        const kit::LaunchOptions& options = {})
    {
        // The delegate is gone when this returns, so whatever the tests look at afterwards must
        // live in the client or its folder.
        AppDelegate delegate(on, configurationFor(server, dataFolder));
        return delegate.didFinishLaunching(kit::Application::shared(), options);
    }
};

TEST_F(AppDelegateLaunchTest, AnswersTrueWhateverTheLaunchOptionsAfterPausingOneSecond)
{
    const kit::LaunchOptions none;
    const kit::LaunchOptions withOptions{{"url", std::string("zelvio://event/123")}, {"source", 7}};
    for (const kit::LaunchOptions* options : {&none, &withOptions}) {
        store::RecordStore launched;
        auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(launch(launched, clientData.path() / "launch", *options));
        // Only a lower bound is checked, as a busy machine may take longer.
        EXPECT_GE(std::chrono::steady_clock::now() - start, AppDelegate::launchPause);
    }
}

// The launch installs the default rights; what they let each caller do is the service's
// access table (tests/store/server/AccessMatrixTest.cpp).
TEST_F(AppDelegateLaunchTest, RecordsCreatedAfterLaunchGetTheDefaultRightsReadableByAllWritableByTheirCreator)
{
    store::RecordStore app;
    ASSERT_TRUE(launch(app, clientData.path() / "creator"));
    auto creator = signUpAs(app, "creator");
    auto join = app.newRecord(schema::joinEventClass);
    join->setField(schema::key::userId, creator->objectId());
    join->setField(schema::key::eventId, std::string("event-1"));
    ASSERT_TRUE(save(app, join));

    // Compared as a whole, so a right granted to anyone besides the creator would fail too.
    store::AccessRights expected;
    expected.publicRead = true;
    expected.grant(creator->objectId(), store::Access::readWrite);
    ASSERT_TRUE(join->accessRights());
    EXPECT_EQ(*join->accessRights(), expected);
}

TEST_F(AppDelegateLaunchTest, ALoginFromAnEarlierRunIsTheCurrentUserRightAfterLaunch)
{
    auto folder = clientData.path() / "device";
    std::string userId;
    {
        // The inner block destroys the first client before the second opens the same folder, as
        // when the app is closed and started again.
        store::RecordStore firstRun;
        ASSERT_TRUE(launch(firstRun, folder));
        userId = signUpAs(firstRun, "returning")->objectId();
    }
    store::RecordStore secondRun;
    ASSERT_TRUE(launch(secondRun, folder));
    ASSERT_TRUE(secondRun.currentUser());
    EXPECT_EQ(secondRun.currentUser()->objectId(), userId);
}

}
