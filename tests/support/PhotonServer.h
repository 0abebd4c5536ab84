#pragma once

// PhotonServer: a geocoding server on a free loopback port that answers Photon's search
// API in Photon's documented GeoJSON format (tests/support/photon_server.py, Python's own
// HTTP server), over the features of tests/support/data/photon-features.json.
//
//   testsupport::PhotonServer photon;                       // started, ready
//   auto provider = std::make_shared<kit::PhotonPlaceProvider>(photon.url());
//   ...
//   EXPECT_THAT(photon.requests(), Contains("/api?q=girona&limit=15"));
//
// stop() ends it (later requests find nobody), start() brings it back on the same port.
// pause() freezes it (connections are still taken by the kernel, and then hear nothing,
// as from a service that hangs), resume() lets it answer them. It is stopped when the
// object dies. Construction throws std::runtime_error when it cannot start.
//
// The server takes its port itself and says so once it listens, so a port that someone
// else took meanwhile cannot pass for it.

#include "support/TestPaths.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

class PhotonServer {
public:
    PhotonServer();
    ~PhotonServer();
    PhotonServer(const PhotonServer&) = delete;
    PhotonServer& operator=(const PhotonServer&) = delete;

    void start();
    void stop();
    void pause();
    void resume();

    unsigned short port() const { return m_port; }
    std::string url() const;   // "http://127.0.0.1:PORT/"
    // Every request's path and query so far, oldest first.
    std::vector<std::string> requests() const;

private:
    TemporaryFolder m_folder;
    unsigned short m_port = 0;
    pid_t m_pid = -1;
};

}
