#pragma once

// LocationManager: a screen's access to the device's position.
//
//   locationManager.setDelegate(this);                 // held weakly
//   locationManager.setDesiredAccuracy(kit::LocationAccuracy::best);
//   locationManager.requestWhenInUseAuthorization();
//   locationManager.startUpdatingLocation();
//
// Updates reach the delegate on the main thread while the manager is updating and the
// app is authorised (see LocationService); a refused app gets none. The manager stops by
// itself when it is destroyed.

#include "kit/Location.h"
#include "kit/LocationService.h"

#include <vector>

namespace kit {

class LocationManager;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void didUpdateLocations(LocationManager&, const std::vector<Location>&) {}
    virtual void didChangeAuthorization(LocationManager&, AuthorizationStatus) {}
};

class LocationManager : private LocationClient {
public:
    LocationManager();
    ~LocationManager() override;
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    LocationManagerDelegate* delegate() const { return m_delegate; }
    void setDelegate(LocationManagerDelegate* delegate) { m_delegate = delegate; }

    double desiredAccuracy() const { return m_desiredAccuracy; }
    void setDesiredAccuracy(double accuracy) { m_desiredAccuracy = accuracy; }

    static AuthorizationStatus authorizationStatus();
    void requestWhenInUseAuthorization();

    bool isUpdating() const { return m_updating; }
    void startUpdatingLocation();
    void stopUpdatingLocation();

private:
    void locationServiceDidUpdate(const Location& location) override;
    void locationServiceDidChangeAuthorization(AuthorizationStatus status) override;

    LocationManagerDelegate* m_delegate = nullptr;
    double m_desiredAccuracy = LocationAccuracy::best;
    bool m_updating = false;
    LocationService::ClientId m_id;
};

}
