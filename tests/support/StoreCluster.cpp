/*
 * Builds a cluster in dependency order: ports first, then the balancer that needs the whole list,
 * then the instances that need the balancer's address. The constructor repeats that sequence when
 * a port is lost to another process, and the two client helpers hand out the keys and authority
 * the running parts expect.
 */
#include "support/StoreCluster.h"

#include "support/HttpClient.h"
#include "support/SmtpServer.h"

#include <stdexcept>

namespace testsupport {

StoreCluster::StoreCluster(Options options)
{
    // The instances' ports were free a moment ago; another test may take one before its
    // instance binds it. Then the whole cluster starts again on other ports.
    for (int attempt = 1;; ++attempt) {
        try {
            start(options);
            return;
        } catch (const std::runtime_error& error) {
            // A failed start may leave a balancer and some instances behind. They are dropped
            // before the next try, which picks new ports; the certificates are kept and used
            // again.
            m_instances.clear();
            m_balancer.reset();
            // Only a port clash is worth another try, and it is recognised by the text of the
            // error, so that text must reach what(). Any other error, or a clash on the fifth
            // attempt, goes to the caller unchanged.
            if (attempt == 5 || std::string(error.what()).find("Address already in use") == std::string::npos)
                throw;
        }
    }
}

void StoreCluster::start(const Options& options)
{
    std::vector<unsigned short> ports;
    for (int i = 0; i < options.instances; ++i)
        ports.push_back(freeLoopbackPort());
    // nginx starts with its instances still down; they learn its address for reset links.
    m_balancer = std::make_unique<Balancer>(Balancer::Options{.instancePorts = ports, .certificates = &m_certificates, .workers = 2, .accessLog = options.accessLog});
    for (auto port : ports) {
        StoreServer::Options instance;
        instance.tlsCertificate = m_certificates.serverCertificate();
        instance.tlsKey = m_certificates.serverKey();
        instance.caFile = m_certificates.authority();
        instance.listen = "127.0.0.1:" + std::to_string(port);
        instance.arguments = {"--public-url", m_balancer->baseUrl(), "--trusted-proxy", "127.0.0.1",
            "--password-strength", "minimum"};
        // With no storage given, the option is left off the command line altogether.
        if (!options.storage.empty())
            instance.arguments.insert(instance.arguments.end(), {"--storage", options.storage});
        // The caller's arguments follow the cluster's own, in the same order for each instance.
        instance.arguments.insert(instance.arguments.end(), options.arguments.begin(), options.arguments.end());
        m_instances.push_back(std::make_unique<StoreServer>(std::move(instance)));
    }
}

store::StoreConfiguration StoreCluster::clientConfiguration(const std::filesystem::path& dataFolder) const
{
    store::StoreConfiguration configuration;
    configuration.applicationIdentifier = StoreServer::applicationId;
    configuration.clientKey = StoreServer::clientKey;
    configuration.serverUrl = baseUrl() + "/";
    // The server certificate comes from the cluster's own authority, so the client is told to
    // trust it.
    configuration.certificateAuthorityFile = m_certificates.authority().string();
    configuration.dataFolder = dataFolder;
    configuration.timeout = std::chrono::seconds(20);
    return configuration;
}

void StoreCluster::authorize(HttpClient& client) const
{
    client.setHeader("X-Zelvio-Application-Id", StoreServer::applicationId);
    client.setHeader("X-Zelvio-Client-Key", StoreServer::clientKey);
    client.setCaFile(m_certificates.authority().string());
}

}
