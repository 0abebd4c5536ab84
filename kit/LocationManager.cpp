/*
 * Passes a screen's requests to the application's LocationService and the service's reports on to
 * the delegate. The constructor registers the manager as a client; the id it gets names it when it
 * starts, stops and, in the destructor, leaves.
 */
#include "kit/LocationManager.h"

#include "kit/Application.h"

namespace kit {

namespace {
LocationService& service() { return Application::shared().locationService(); }
}

LocationManager::LocationManager() : m_id(service().addClient(*this)) {}

LocationManager::~LocationManager() { service().removeClient(m_id); }

AuthorizationStatus LocationManager::authorizationStatus() { return service().authorizationStatus(); }

void LocationManager::requestWhenInUseAuthorization() { service().requestWhenInUseAuthorization(); }

void LocationManager::startUpdatingLocation()
{
    // Set whatever the authorisation is: it records what was asked for, not that positions arrive.
    m_updating = true;
    service().startUpdating(m_id);
}

void LocationManager::stopUpdatingLocation()
{
    m_updating = false;
    service().stopUpdating(m_id);
}

void LocationManager::locationServiceDidUpdate(const Location& location)
{
    if (m_delegate)
        m_delegate->didUpdateLocations(*this, {location});
}

void LocationManager::locationServiceDidChangeAuthorization(AuthorizationStatus status)
{
    if (m_delegate)
        m_delegate->didChangeAuthorization(*this, status);
}

}
