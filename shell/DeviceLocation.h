#pragma once

// DeviceLocation: the desktop's stand-in for the phone's location services. It gives the
// kit's LocationService a position source and asks the person, once, whether Zelvio may
// use the position, remembering the answer in the user's data folder
// ($XDG_DATA_HOME/zelvio/location-permission, else ~/.local/share/zelvio/...).
//
//   shell::DeviceLocation location(window.canvas().input().driver());
//   location.install();
//
// Where the position comes from:
//   ZELVIO_NMEA_SOURCE  an NMEA stream read through Qt Positioning's NMEA plugin: a file
//                       (replayed), "socket://host:port" (gpsd's NMEA output, a phone's
//                       GPS app), "serial:/dev/ttyUSB0" (a serial GPS)
//   ZELVIO_POSITION     "latitude,longitude": a device that stays at that place
//   neither             a device at Plaça de Catalunya, Barcelona
// An NMEA source that cannot be opened falls back to the fixed place, with a line on the
// standard error.

#include "kit/Localization.h"
#include "kit/LocationService.h"
#include "kit/PositionSource.h"
#include "kit/UserDriver.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>

class QGeoPositionInfoSource;

namespace shell {

// Positions from Qt Positioning's NMEA plugin.
class NmeaPositionSource : public kit::PositionSource {
public:
    // Null when the plugin cannot open `source`.
    static std::shared_ptr<NmeaPositionSource> open(const QString& source);
    ~NmeaPositionSource() override;

    void start(Report report) override;
    void stop() override;

private:
    explicit NmeaPositionSource(QGeoPositionInfoSource* source) : m_source(source) {}
    QGeoPositionInfoSource* m_source;
    Report m_report;
};

class DeviceLocation {
public:
    // The question, in an alert over whatever screen asked, with "Don't allow" (Escape) and
    // "Allow" (Enter).
    // In the person's language where they are shown (kit::localized("DeviceLocation", ...)).
    static constexpr const char* questionTitle = kit::localizable("DeviceLocation", "Your position");
    static constexpr const char* questionMessage = kit::localizable(
        "DeviceLocation", "Zelvio would like to show where you are on the map of events. Your position stays on this computer.");

    explicit DeviceLocation(kit::UserDriver& driver);

    void install();

    // The remembered answer; none before the person was asked.
    static std::optional<bool> rememberedAnswer();
    static std::filesystem::path answerFile();
    // "41.38,2.17" -> the coordinate; none when it is not two numbers on the Earth.
    static std::optional<kit::LocationCoordinate2D> parsePosition(const QString& text);

private:
    std::shared_ptr<kit::PositionSource> positionSource() const;
    void ask();
    static void remember(bool allowed);

    kit::UserDriver& m_driver;
};

}
