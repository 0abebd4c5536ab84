/*
 * Shares one position source among many clients. Each change of status, source or client ends in
 * updateSourceRunning(), which starts or stops the source; the source's reports come back through
 * report(), which stores the position and hands it out. Clients are called through a list of ids
 * that are looked up again one by one, since a callback may change m_clients.
 */
#include "kit/LocationService.h"

#include "kit/RunLoop.h"

#include <vector>

namespace kit {

LocationService::LocationService() { reset(); }

LocationService::~LocationService()
{
    *m_alive = false;
    if (m_sourceRunning)
        m_source->stop();
}

// Clients stay registered with their ids and are not told of the new status; they have to call
// startUpdating() again to get positions.
void LocationService::reset()
{
    if (m_sourceRunning)
        m_source->stop();
    m_sourceRunning = false;
    m_status = AuthorizationStatus::notDetermined;
    m_asking = false;
    m_questionHandler = {};
    m_source = std::make_shared<FixedPositionSource>(defaultPlace);
    m_last.reset();
    for (auto& [id, state] : m_clients)
        state.updating = false;
}

void LocationService::setAuthorizationStatus(AuthorizationStatus status)
{
    if (status == m_status)
        return;
    m_status = status;
    m_asking = false;
    // Copied: a client may leave while it is told.
    std::vector<ClientId> ids;
    for (const auto& [id, state] : m_clients)
        ids.push_back(id);
    for (ClientId id : ids) {
        auto found = m_clients.find(id);
        if (found != m_clients.end())
            found->second.client->locationServiceDidChangeAuthorization(status);
    }
    // A status other than authorizedWhenInUse stops the source here, even while clients still
    // count as updating.
    updateSourceRunning();
    if (status == AuthorizationStatus::authorizedWhenInUse && m_last) {
        for (const auto& [id, state] : m_clients) {
            if (state.updating)
                deliverLastLocationLater(id);
        }
    }
}

void LocationService::requestWhenInUseAuthorization()
{
    if (m_status != AuthorizationStatus::notDetermined || m_asking)
        return;
    // Set before the handler runs, so that a handler which answers at once passes the m_asking
    // check in answerAuthorizationRequest().
    m_asking = true;
    if (m_questionHandler)
        m_questionHandler();
}

void LocationService::answerAuthorizationRequest(bool granted)
{
    if (!m_asking)
        return;
    setAuthorizationStatus(granted ? AuthorizationStatus::authorizedWhenInUse : AuthorizationStatus::denied);
}

void LocationService::setPositionSource(std::shared_ptr<PositionSource> source)
{
    if (m_sourceRunning)
        m_source->stop();
    // Cleared so that updateSourceRunning() sees a difference and starts the new source if one is
    // wanted. A null source just leaves nothing running.
    m_sourceRunning = false;
    m_source = std::move(source);
    updateSourceRunning();
}

LocationService::ClientId LocationService::addClient(LocationClient& client)
{
    // Ids are not handed out again, not even after reset(), so a delivery still waiting for a
    // removed client cannot reach a newer one.
    ClientId id = m_nextId++;
    m_clients.emplace(id, ClientState{&client});
    return id;
}

void LocationService::removeClient(ClientId id)
{
    m_clients.erase(id);
    updateSourceRunning();
}

void LocationService::startUpdating(ClientId id)
{
    auto found = m_clients.find(id);
    if (found == m_clients.end() || found->second.updating)
        return;
    found->second.updating = true;
    // For a client that joins a running source, which would otherwise wait for the next report.
    // This comes before updateSourceRunning(), so a client that causes the start itself is not
    // sent an old position here.
    if (m_sourceRunning && m_last && m_status == AuthorizationStatus::authorizedWhenInUse)
        deliverLastLocationLater(id);
    updateSourceRunning();
}

void LocationService::stopUpdating(ClientId id)
{
    auto found = m_clients.find(id);
    if (found == m_clients.end())
        return;
    found->second.updating = false;
    updateSourceRunning();
}

bool LocationService::anyoneUpdating() const
{
    for (const auto& [id, state] : m_clients) {
        if (state.updating)
            return true;
    }
    return false;
}

void LocationService::updateSourceRunning()
{
    bool wanted = m_source && anyoneUpdating() && m_status == AuthorizationStatus::authorizedWhenInUse;
    if (wanted == m_sourceRunning)
        return;
    // Set before start(), because report() drops whatever comes while the flag is false, including
    // a report made from within start().
    m_sourceRunning = wanted;
    if (!wanted) {
        m_source->stop();
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_source->start([this, alive](Location location) {
        if (!alive.expired())
            report(location);
    });
}

void LocationService::report(const Location& location)
{
    if (!m_sourceRunning)
        return;
    m_last = location;
    std::vector<ClientId> ids;
    for (const auto& [id, state] : m_clients) {
        if (state.updating)
            ids.push_back(id);
    }
    for (ClientId id : ids) {
        auto found = m_clients.find(id);
        if (found != m_clients.end() && found->second.updating)
            found->second.client->locationServiceDidUpdate(location);
    }
}

void LocationService::deliverLastLocationLater(ClientId id)
{
    std::weak_ptr<bool> alive = m_alive;
    RunLoop::main().post([this, alive, id] {
        // Checked again when the task runs: by then the service may be gone, the status changed,
        // or the client stopped or removed. The position sent is the latest one at that moment.
        if (alive.expired() || !m_last || m_status != AuthorizationStatus::authorizedWhenInUse)
            return;
        auto found = m_clients.find(id);
        if (found != m_clients.end() && found->second.updating)
            found->second.client->locationServiceDidUpdate(*m_last);
    });
}

}
