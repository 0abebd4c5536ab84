#pragma once

// StoreCluster: zelvio-store instances behind the balancer, as a deployment runs them:
// each instance a real process with TLS on a fixed free loopback port (so a restarted
// instance is found again), nginx (Balancer.h) in front on its own port, the instances
// trusting it for the client's address and naming it in reset links.
//
//   testsupport::PostgresServer database;
//   testsupport::StoreCluster cluster({.storage = database.url(), .instances = 3});
//   auto configuration = cluster.clientConfiguration(folder.path());  // the app's client, via nginx
//   testsupport::HttpClient direct(cluster.instance(1).baseUrl());
//   cluster.authorize(direct);
//   cluster.instance(2).kill();                                       // kill -9
//
// `storage` is handed to every instance (--storage); empty: each keeps its own SQLite
// database in its data folder (one instance only makes sense then). Throws
// std::runtime_error when a part does not come up; a port taken meanwhile by another
// process makes it start again on other ports.

#include "store/client/StoreConfiguration.h"
#include "support/Balancer.h"
#include "support/StoreServer.h"
#include "support/TestCertificates.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class HttpClient;

class StoreCluster {
public:
    struct Options {
        std::string storage;
        int instances = 3;
        std::vector<std::string> arguments; // added to every instance's command line
        Balancer::AccessLog accessLog = Balancer::AccessLog::kept;
    };

    explicit StoreCluster(Options options);

    std::size_t size() const { return m_instances.size(); }
    StoreServer& instance(std::size_t index) { return *m_instances.at(index); }
    Balancer& balancer() { return *m_balancer; }
    const TestCertificates& certificates() const { return m_certificates; }

    std::string baseUrl() const { return m_balancer->baseUrl(); }
    // The store client's settings for reaching the cluster through the balancer, as the app
    // would, trusting the cluster's private authority.
    store::StoreConfiguration clientConfiguration(const std::filesystem::path& dataFolder) const;
    // The keys and the authority on a test HTTP client (for the balancer or an instance).
    void authorize(HttpClient& client) const;

private:
    void start(const Options& options);

    TestCertificates m_certificates;
    std::unique_ptr<Balancer> m_balancer;
    std::vector<std::unique_ptr<StoreServer>> m_instances;
};

}
