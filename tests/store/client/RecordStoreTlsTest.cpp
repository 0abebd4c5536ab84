// TLS between the client and a real zelvio-store: a store whose certificate is signed
// by the authority the client names is reached; one that is not is refused.

#include "store/client/RecordStore.h"
#include "support/CompletionProbe.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace std::chrono_literals;

namespace {

// A certificate authority and a server certificate for localhost and 127.0.0.1, made
// with the openssl command in a temporary folder.
class TestCertificates {
public:
    // The steps depend on each other: the authority's key must exist before it can sign, and the
    // signing reads both the request and the extension file. otherCa signs nothing; it is a
    // well-formed authority that did not issue the server's certificate.
    TestCertificates()
    {
        makeAuthority("ca");
        makeAuthority("otherCa");
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before openssl reads it.
        std::ofstream(path("server.ext")) << "subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                                             "basicConstraints=CA:FALSE\n"
                                             "extendedKeyUsage=serverAuth\n";
        // -nodes leaves the key unencrypted, so it can be loaded without a passphrase.
        run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + file("server.key") +
            " -out " + file("server.csr") + " -subj /CN=localhost");
        run("openssl x509 -req -in " + file("server.csr") + " -CA " + file("ca.pem") + " -CAkey " + file("ca.key") +
            " -CAcreateserial -out " + file("server.pem") + " -days 2 -extfile " + file("server.ext"));
    }

    std::filesystem::path path(const std::string& name) const { return m_folder.path() / name; }

private:
    std::string file(const std::string& name) const { return "'" + path(name).string() + "'"; }

    void makeAuthority(const std::string& name)
    {
        run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
            file(name + ".key") + " -out " + file(name + ".pem") + " -days 2 -subj /CN=Zelvio-Test-" + name);
    }

    // A non-zero status, which includes openssl not being installed, throws and so fails the test.
    // The command's output is discarded, leaving the command itself as the only clue.
    static void run(const std::string& command)
    {
        int status = std::system((command + " >/dev/null 2>&1").c_str());
        if (status != 0)
            throw std::runtime_error("failed: " + command);
    }

    testsupport::TemporaryFolder m_folder;
};

class RecordStoreTlsTest : public ::testing::Test {
protected:
    testsupport::StoreServer::Options tlsOptions() const
    {
        testsupport::StoreServer::Options options;
        options.tlsCertificate = certificates.path("server.pem");
        options.tlsKey = certificates.path("server.key");
        options.caFile = certificates.path("ca.pem");
        return options;
    }

    // Uses a new client for each call, so nothing from an earlier attempt carries over to the next
    // authority.
    base::Result<std::vector<store::RecordPtr>> queryTrusting(const std::string& caFile)
    {
        store::StoreConfiguration configuration;
        configuration.applicationIdentifier = testsupport::StoreServer::applicationId;
        configuration.clientKey = testsupport::StoreServer::clientKey;
        configuration.serverUrl = server.baseUrl() + "/";
        configuration.certificateAuthorityFile = caFile;
        configuration.dataFolder = data.path();
        store::RecordStore client;
        client.configureStore(configuration);
        CompletionProbe<base::Result<std::vector<store::RecordPtr>>> found;
        client.findRecords(store::RecordQuery("Event"), found.completion());
        EXPECT_TRUE(found.wait());
        EXPECT_TRUE(found.calledOnceOnMainThread());
        // The result is read only if the completion ran. Otherwise the failed wait is already
        // recorded, and this error gives the caller something to return.
        if (found.calls() == 0)
            return base::Error{base::ErrorCode::timedOut, "test_no_completion", "no completion"};
        return found.result();
    }

    // The order matters: members are built from top to bottom, and tlsOptions() reads the
    // certificates, so they must exist before the server. They are destroyed in reverse, so the
    // files outlast the server.
    TestCertificates certificates;
    testsupport::StoreServer server{tlsOptions()};
    testsupport::TemporaryFolder data;
};

}

TEST_F(RecordStoreTlsTest, AStoreCertifiedByTheNamedAuthorityIsReached)
{
    // Makes sure TLS is really in use; over plain http the query could succeed without checking a
    // certificate.
    ASSERT_EQ(server.baseUrl().rfind("https://", 0), 0u);
    auto found = queryTrusting(certificates.path("ca.pem").string());
    ASSERT_TRUE(found) << found.error().message;
    // Nothing was saved in this store, so an empty list is the full answer.
    EXPECT_TRUE(found->empty());
}

TEST_F(RecordStoreTlsTest, ACertificateNotSignedByTheNamedAuthorityIsRefused)
{
    for (const std::string& caFile : {certificates.path("otherCa.pem").string(), std::string()}) {
        auto found = queryTrusting(caFile);
        ASSERT_FALSE(found) << "trusting " << (caFile.empty() ? "the system's authorities" : caFile);
        EXPECT_EQ(found.error().reason, "store_unreachable");
        // A stopped store gives the same reason, so the message has to mention the certificate to
        // show that trust was what failed.
        EXPECT_NE(found.error().message.find("certificate"), std::string::npos) << found.error().message;
    }
}
