// The service speaks TLS with a certificate and key, and refuses plain HTTP on an
// address other than loopback.

#include "support/HttpClient.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using testsupport::HttpClient;
using testsupport::StoreServer;

namespace {

// Runs a command through the shell and waits for it to end; callers only tell 0, success, from
// everything else. It serves to make the certificate with openssl, which one test starts the
// service with, and to start the service with plain HTTP on all addresses, which has to fail.
int run(const std::string& command)
{
    return std::system(command.c_str());
}

// A self-signed certificate for localhost and 127.0.0.1; it is its own authority.
void makeCertificate(const std::filesystem::path& folder)
{
    // -nodes leaves the key without a passphrase, so that the service can read it with nobody
    // there to type one.
    auto command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost"
                   " -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout "
        + (folder / "key.pem").string() + " -out " + (folder / "cert.pem").string() + " 2>/dev/null";
    // A fatal assertion needs a function returning void and leaves only that function, so the
    // calling test runs on after a failure here.
    ASSERT_EQ(run(command), 0);
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}

TEST(TlsTest, RecordsTravelOverTlsWithTheServiceCertificate)
{
    // Declared before the store and so destroyed after it: the folder outlives the service that is
    // given its files.
    testsupport::TemporaryFolder certificates;
    makeCertificate(certificates.path());
    StoreServer::Options options;
    options.tlsCertificate = certificates.path() / "cert.pem";
    options.tlsKey = certificates.path() / "key.pem";
    StoreServer store(options);

    HttpClient trusting(store.baseUrl());
    store.authorize(trusting);
    auto created = trusting.post("/classes/Event", R"({"fields": {"title": "secret"}})");
    EXPECT_EQ(created.status, 201) << created.transportError;

    // This client skips store.authorize and so does not accept the certificate. The request fails
    // before any HTTP answer, which shows as status 0 and a transport error.
    HttpClient untrusting(store.baseUrl());
    auto refused = untrusting.get("/health");
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.transportError.empty());

    std::string plainUrl = "http://127.0.0.1:" + std::to_string(store.port());
    HttpClient plain(plainUrl);
    // A transport failure and an HTTP error both pass; only a 200 would mean that plain HTTP is
    // served on the TLS port.
    EXPECT_NE(plain.get("/health").status, 200);
}

TEST(TlsTest, PlainHttpOffLoopbackIsRefusedAtStart)
{
    testsupport::TemporaryFolder folder;
    auto binary = testsupport::binaryDir() / "store" / "server" / "zelvio-store";
    auto log = folder.path() / "log.txt";
    auto command = binary.string() + " serve --listen 0.0.0.0:0 --data " + (folder.path() / "data").string()
        + " --application-id a --client-key b > " + log.string() + " 2>&1";
    int status = run(command);
    EXPECT_NE(status, 0);
    EXPECT_NE(readFile(log).find("plain HTTP is only served on a loopback address"), std::string::npos) << readFile(log);
}
