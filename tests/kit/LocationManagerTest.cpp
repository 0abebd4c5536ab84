/*
 * Drives location managers through the permission question, its answer and the position updates
 * that follow. The service behind them belongs to the shared application, so the fixture resets
 * that around each test, and a recording delegate keeps what the manager reports. Positions arrive
 * through the main run loop in the first test and from a hand-operated source in the last.
 */
#include "kit/LocationManager.h"

#include "kit/Application.h"
#include "kit/RunLoop.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class Recorder : public kit::LocationManagerDelegate {
public:
    void didUpdateLocations(kit::LocationManager&, const std::vector<kit::Location>& locations) override
    {
        updates.insert(updates.end(), locations.begin(), locations.end());
    }
    void didChangeAuthorization(kit::LocationManager&, kit::AuthorizationStatus status) override { statuses.push_back(status); }
    std::vector<kit::Location> updates;
    std::vector<kit::AuthorizationStatus> statuses;
};

class LocationManagerTest : public ::testing::Test {
protected:
    LocationManagerTest()
    {
        // Authorization lives in the shared application, not in the manager, so an answer given in
        // one test would otherwise carry over to the next.
        kit::Application::shared().reset();
        manager.setDelegate(&recorder);
    }
    ~LocationManagerTest() override { kit::Application::shared().reset(); }

    kit::LocationService& service() { return kit::Application::shared().locationService(); }

    // Declared before the manager so that it is destroyed after it; the manager is given its
    // address as delegate.
    Recorder recorder;
    kit::LocationManager manager;
};

TEST_F(LocationManagerTest, AnAllowedAppGetsThePositionOnceUpdatesStart)
{
    int asked = 0;
    service().setAuthorizationQuestionHandler([&] { ++asked; });
    manager.requestWhenInUseAuthorization();
    // The first question is still open here, so a repeated request must not raise a second one.
    manager.requestWhenInUseAuthorization();
    EXPECT_EQ(asked, 1);
    manager.startUpdatingLocation();
    // Updates were started before the person answered; a turn of the loop shows that starting
    // alone delivers nothing.
    kit::RunLoop::main().runPending();
    EXPECT_TRUE(recorder.updates.empty());
    service().answerAuthorizationRequest(true);
    EXPECT_EQ(recorder.statuses, std::vector{kit::AuthorizationStatus::authorizedWhenInUse});
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !recorder.updates.empty(); }, 5s));
    EXPECT_EQ(recorder.updates.front().coordinate, kit::LocationService::defaultPlace);
    EXPECT_EQ(kit::LocationManager::authorizationStatus(), kit::AuthorizationStatus::authorizedWhenInUse);
}

TEST_F(LocationManagerTest, ARefusedAppGetsNoPositionAndIsNotAskedAgain)
{
    int asked = 0;
    service().setAuthorizationQuestionHandler([&] { ++asked; });
    manager.requestWhenInUseAuthorization();
    manager.startUpdatingLocation();
    service().answerAuthorizationRequest(false);
    kit::RunLoop::main().runPending();
    // The second turn would also catch a position that work from the first turn had posted.
    kit::RunLoop::main().runPending();
    EXPECT_TRUE(recorder.updates.empty());
    manager.requestWhenInUseAuthorization();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(kit::LocationManager::authorizationStatus(), kit::AuthorizationStatus::denied);
}

TEST_F(LocationManagerTest, ASourceReportsToEveryUpdatingManagerUntilItStops)
{
    // Keeps the callback handed to start() so that the test can play the device. stop() empties
    // it, which makes the callback itself the sign of whether the source is running.
    class Steerable : public kit::PositionSource {
    public:
        void start(Report r) override { report = std::move(r); }
        void stop() override { report = {}; }
        Report report;
    };
    auto source = std::make_shared<Steerable>();
    service().setPositionSource(source);
    service().setAuthorizationStatus(kit::AuthorizationStatus::authorizedWhenInUse);
    Recorder other;
    kit::LocationManager second;
    second.setDelegate(&other);
    manager.startUpdatingLocation();
    second.startUpdatingLocation();
    ASSERT_TRUE(source->report);
    source->report({{41.98, 2.82}, 10, {}});
    EXPECT_EQ(recorder.updates.size(), 1u);
    EXPECT_EQ(other.updates.size(), 1u);
    manager.stopUpdatingLocation();
    // The first manager has stopped but the second has not, so the source must still be running:
    // only the second count goes up.
    source->report({{41.99, 2.83}, 10, {}});
    EXPECT_EQ(recorder.updates.size(), 1u);
    EXPECT_EQ(other.updates.size(), 2u);
    // With the last updating manager gone the source is stopped, which leaves its callback empty.
    second.stopUpdatingLocation();
    EXPECT_FALSE(source->report);
}

}
