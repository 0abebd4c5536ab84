#pragma once

// TestCertificates: a private certificate authority and a server certificate it signed
// for localhost and 127.0.0.1 (EC P-256, valid two days), made with the openssl command in
// a temporary folder that is removed when the object dies.
//
//   testsupport::TestCertificates certificates;
//   options.tlsCertificate = certificates.serverCertificate();
//   options.tlsKey = certificates.serverKey();
//   client.setCaFile(certificates.authority().string());
//
// Throws std::runtime_error when openssl fails.

#include "support/TestPaths.h"

#include <filesystem>
#include <string>

namespace testsupport {

class TestCertificates {
public:
    TestCertificates();

    std::filesystem::path authority() const { return path("ca.pem"); }
    std::filesystem::path serverCertificate() const { return path("server.pem"); }
    std::filesystem::path serverKey() const { return path("server.key"); }

private:
    std::filesystem::path path(const std::string& name) const { return m_folder.path() / name; }

    TemporaryFolder m_folder;
};

}
