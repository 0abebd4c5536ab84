// The desktop's position: a fixed place from a setting, or an NMEA stream read through Qt
// Positioning's real NMEA plugin (here a recorded file, as a GPS log is).

#include "ShellTestSupport.h"

#include "shell/DeviceLocation.h"

#include "support/TestPaths.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>

namespace {

// "$BODY*CS" with NMEA's checksum: the XOR of the body's bytes.
std::string sentence(const std::string& body)
{
    // Folding starts from 0 and stays within one byte, because each character is widened as an
    // unsigned char. A plain negative char would be sign-extended and set the high bits.
    unsigned checksum = 0;
    for (char c : body)
        checksum ^= static_cast<unsigned char>(c);
    // Eight bytes are enough: an asterisk, two hex digits and the terminating zero take four,
    // since the checksum never exceeds 0xFF.
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "*%02X", checksum);
    return "$" + body + suffix + "\r\n";
}

class DeviceLocationTest : public shelltest::WithQt, public ::testing::Test {};

TEST_F(DeviceLocationTest, AFixedPlaceIsReadFromTheSettingOrRefused)
{
    auto girona = shell::DeviceLocation::parsePosition(" 41.98 , 2.82");
    ASSERT_TRUE(girona);
    EXPECT_DOUBLE_EQ(girona->latitude, 41.98);
    EXPECT_DOUBLE_EQ(girona->longitude, 2.82);
    EXPECT_FALSE(shell::DeviceLocation::parsePosition("41.98"));
    EXPECT_FALSE(shell::DeviceLocation::parsePosition("north,east"));
    // Both numbers parse here, but 95 lies outside the latitude range of -90 to 90.
    EXPECT_FALSE(shell::DeviceLocation::parsePosition("95,2"));
}

TEST_F(DeviceLocationTest, AnNmeaLogGivesItsPositionsThroughQtPositioning)
{
    testsupport::TemporaryFolder folder;
    auto log = folder.path() / "girona.nmea";
    {
        // The inner block closes the stream, so all four sentences are on disk before the source
        // opens the log.
        std::ofstream file(log);
        // NMEA packs degrees and minutes together: 4158.9800 is 41 + 58.98 / 60 = 41.983, and
        // 00249.4400 is 2 + 49.44 / 60 = 2.824.
        file << sentence("GPGGA,120000.00,4158.9800,N,00249.4400,E,1,08,0.9,70.0,M,50.0,M,,")
             << sentence("GPRMC,120000.00,A,4158.9800,N,00249.4400,E,0.0,0.0,211226,,,A")
             << sentence("GPGGA,120001.00,4158.9810,N,00249.4410,E,1,08,0.9,70.0,M,50.0,M,,")
             << sentence("GPRMC,120001.00,A,4158.9810,N,00249.4410,E,0.0,0.0,211226,,,A");
    }
    auto source = shell::NmeaPositionSource::open(QString::fromStdString(log.string()));
    ASSERT_NE(source, nullptr);
    std::optional<kit::Location> reported;
    source->start([&](kit::Location location) { reported = location; });
    QElapsedTimer clock;
    clock.start();
    // Positions arrive through Qt's event loop, so the test has to pump it. The loop ends at the
    // first report or after 20 seconds.
    while (!reported && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(reported);
    EXPECT_NEAR(reported->coordinate.latitude, 41.983, 0.001);
    EXPECT_NEAR(reported->coordinate.longitude, 2.824, 0.001);
    source->stop();
}

TEST_F(DeviceLocationTest, AnNmeaSourceThatCannotBeOpenedIsRefused)
{
    EXPECT_EQ(shell::NmeaPositionSource::open("serial:/dev/no-such-gps"), nullptr);
}

}
