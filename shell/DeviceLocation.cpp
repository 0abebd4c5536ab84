/*
 * Supplies the kit's location service with positions and with the person's answer about using
 * them. install picks a source from the environment, applies an answer saved by an earlier run and
 * registers the question handler. When the service asks, ask presents an alert whose buttons save
 * the answer first and then pass it to the user driver. The handlers capture this object, so it
 * and its driver must live as long as they can be called.
 */
#include "shell/DeviceLocation.h"

#include "kit/AlertController.h"
#include "kit/Application.h"
#include "kit/Localization.h"
#include "kit/ViewController.h"
#include "kit/Window.h"
#include "kit/RunLoop.h"

#include <QGeoPositionInfoSource>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace shell {

std::shared_ptr<NmeaPositionSource> NmeaPositionSource::open(const QString& source)
{
    QVariantMap parameters{{"nmea.source", source}};
    QGeoPositionInfoSource* qtSource = QGeoPositionInfoSource::createSource("nmea", parameters, nullptr);
    if (!qtSource)
        return nullptr;
    // The constructor is private, which rules out make_shared.
    return std::shared_ptr<NmeaPositionSource>(new NmeaPositionSource(qtSource));
}

// The Qt source was created without a parent, so this object owns it.
NmeaPositionSource::~NmeaPositionSource() { delete m_source; }

// A second start without a stop between them would add a second connection and report each
// position twice.
void NmeaPositionSource::start(Report report)
{
    m_report = std::move(report);
    // m_source is the context object too, so the connection ends when it is deleted.
    QObject::connect(m_source, &QGeoPositionInfoSource::positionUpdated, m_source, [this](const QGeoPositionInfo& info) {
        // A position is valid only with both a coordinate and a timestamp, and both are read
        // below.
        if (!m_report || !info.isValid())
            return;
        kit::Location location;
        location.coordinate = {info.coordinate().latitude(), info.coordinate().longitude()};
        // In metres; 10 is used when the source states no accuracy.
        location.horizontalAccuracy = info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
            ? info.attribute(QGeoPositionInfo::HorizontalAccuracy)
            : 10;
        location.timestamp = std::chrono::system_clock::time_point(
            std::chrono::milliseconds(info.timestamp().toMSecsSinceEpoch()));
        m_report(location);
    });
    m_source->startUpdates();
}

void NmeaPositionSource::stop()
{
    m_report = {};
    QObject::disconnect(m_source, &QGeoPositionInfoSource::positionUpdated, m_source, nullptr);
    m_source->stopUpdates();
}

DeviceLocation::DeviceLocation(kit::UserDriver& driver) : m_driver(driver) {}

std::filesystem::path DeviceLocation::answerFile()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An empty XDG_DATA_HOME counts as unset, and without HOME the path is relative to the working
    // directory.
    std::filesystem::path base = data && *data ? std::filesystem::path(data)
                                               : std::filesystem::path(home ? home : ".") / ".local/share";
    return base / "zelvio" / "location-permission";
}

std::optional<bool> DeviceLocation::rememberedAnswer()
{
    std::ifstream file(answerFile());
    std::string answer;
    // The read skips white space and takes one word; a missing or empty file fails it and counts
    // as not answered.
    if (!(file >> answer))
        return std::nullopt;
    if (answer == "allowed")
        return true;
    if (answer == "denied")
        return false;
    // An unknown word counts as no answer, so install leaves the service's status alone.
    return std::nullopt;
}

void DeviceLocation::remember(bool allowed)
{
    // With an error code the call does not throw; a folder that cannot be made shows up as a
    // failed stream below.
    std::error_code error;
    std::filesystem::create_directories(answerFile().parent_path(), error);
    std::ofstream file(answerFile(), std::ios::trunc);
    file << (allowed ? "allowed" : "denied") << "\n";
    if (!file)
        std::fprintf(stderr, "zelvio: could not remember the location answer in %s\n", answerFile().c_str());
}

std::optional<kit::LocationCoordinate2D> DeviceLocation::parsePosition(const QString& text)
{
    // Empty parts are kept: "41.38," gives two parts and fails as a number, while "41,38,2,17"
    // gives four and is refused here.
    QStringList parts = text.split(',');
    if (parts.size() != 2)
        return std::nullopt;
    bool latitudeOk = false, longitudeOk = false;
    kit::LocationCoordinate2D coordinate{parts[0].trimmed().toDouble(&latitudeOk), parts[1].trimmed().toDouble(&longitudeOk)};
    if (!latitudeOk || !longitudeOk || !kit::isValidCoordinate(coordinate))
        return std::nullopt;
    return coordinate;
}

std::shared_ptr<kit::PositionSource> DeviceLocation::positionSource() const
{
    // An NMEA source that opens wins over ZELVIO_POSITION; one that does not falls through to the
    // fixed place.
    if (const char* nmea = std::getenv("ZELVIO_NMEA_SOURCE"); nmea && *nmea) {
        if (auto source = NmeaPositionSource::open(QString::fromLocal8Bit(nmea)))
            return source;
        std::fprintf(stderr, "zelvio: the NMEA source %s cannot be opened; the position stays fixed\n", nmea);
    }
    kit::LocationCoordinate2D place = kit::LocationService::defaultPlace;
    if (const char* fixed = std::getenv("ZELVIO_POSITION"); fixed && *fixed) {
        if (auto parsed = parsePosition(QString::fromLocal8Bit(fixed)))
            place = *parsed;
        else
            std::fprintf(stderr, "zelvio: ZELVIO_POSITION must be \"latitude,longitude\"; using Barcelona\n");
    }
    return std::make_shared<kit::FixedPositionSource>(place);
}

void DeviceLocation::install()
{
    auto& service = kit::Application::shared().locationService();
    service.setPositionSource(positionSource());
    if (auto answer = rememberedAnswer())
        service.setAuthorizationStatus(*answer ? kit::AuthorizationStatus::authorizedWhenInUse
                                               : kit::AuthorizationStatus::denied);
    service.setAuthorizationQuestionHandler([this] { ask(); });
}

// Asked as the phone's system asks: an alert over the screen, drawn in the window like the
// app's own (it wraps and fits, and Enter and Escape answer it), not a desktop dialog that
// can spill past the window's edges.
void DeviceLocation::ask()
{
    // With no screen to present over, the question is dropped and nothing is remembered.
    kit::ViewController* top = kit::Application::shared().window().topPresentedViewController();
    if (!top)
        return;
    auto alert = kit::AlertController::make(kit::localized("DeviceLocation", questionTitle), kit::localized("DeviceLocation", questionMessage),
                                            kit::AlertControllerStyle::alert);
    // Builds the handler of one button. The answer is saved before the driver is told, so it is
    // kept whatever the driver returns.
    auto answer = [this](bool allowed) {
        return [this, allowed] {
            remember(allowed);
            (void)m_driver.answerLocationQuestion(allowed);
        };
    };
    alert->addAction(kit::AlertAction::make(kit::localized("DeviceLocation", "Don't allow"), kit::AlertActionStyle::cancel, answer(false)));
    alert->addAction(kit::AlertAction::make(kit::localized("DeviceLocation", "Allow"), kit::AlertActionStyle::defaultStyle, answer(true)));
    top->present(alert, kit::Animated::yes);
}

}
