#pragma once

// LocationService: the device's location services, held by the application
// (Application::shared().locationService()). Location managers and maps that show the
// user's position are its clients.
//
// Authorisation: the first requestWhenInUseAuthorization() while the status is
// notDetermined puts the question to the person (renderers are told, the shell asks in
// its own words); answerAuthorizationRequest() is the person's answer (the user driver,
// the shell), after which every client is told the new status. A denied app gets no
// positions. The shell remembers a person's answer and sets it at start with
// setAuthorizationStatus().
//
// Positions: while at least one client is updating and the app is authorised, the
// position source runs; each report goes to every updating client, on the main thread.
// A client that starts while a position is already known gets it soon after, as a
// device reports where it is when updates start. The source is a FixedPositionSource at
// the configured place unless one is set.

#include "kit/Location.h"
#include "kit/PositionSource.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kit {

class LocationClient {
public:
    virtual ~LocationClient() = default;
    virtual void locationServiceDidUpdate(const Location&) {}
    virtual void locationServiceDidChangeAuthorization(AuthorizationStatus) {}
};

class LocationService {
public:
    // Plaça de Catalunya, Barcelona: where a device without a source of its own stands.
    static constexpr LocationCoordinate2D defaultPlace{41.38701, 2.17005};

    LocationService();
    ~LocationService();

    AuthorizationStatus authorizationStatus() const { return m_status; }
    void setAuthorizationStatus(AuthorizationStatus status);
    void requestWhenInUseAuthorization();
    bool isAskingForAuthorization() const { return m_asking; }
    void answerAuthorizationRequest(bool granted);
    // Called when the question is put to the person (the shell shows it).
    void setAuthorizationQuestionHandler(std::function<void()> handler) { m_questionHandler = std::move(handler); }

    void setPositionSource(std::shared_ptr<PositionSource> source);
    const std::shared_ptr<PositionSource>& positionSource() const { return m_source; }
    std::optional<Location> lastLocation() const { return m_last; }

    // Clients.
    using ClientId = std::uint64_t;
    ClientId addClient(LocationClient& client);
    void removeClient(ClientId id);
    void startUpdating(ClientId id);
    void stopUpdating(ClientId id);

    // Back to a device that was never asked: notDetermined, no source of its own, no
    // position known, no clients' updates.
    void reset();

private:
    struct ClientState {
        LocationClient* client;
        bool updating = false;
    };
    void report(const Location& location);
    void updateSourceRunning();
    void deliverLastLocationLater(ClientId id);
    bool anyoneUpdating() const;

    AuthorizationStatus m_status = AuthorizationStatus::notDetermined;
    bool m_asking = false;
    std::function<void()> m_questionHandler;
    std::shared_ptr<PositionSource> m_source;
    bool m_sourceRunning = false;
    std::optional<Location> m_last;
    std::map<ClientId, ClientState> m_clients;
    ClientId m_nextId = 1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}
