/*
 * Builds a throwaway certificate chain by running openssl in the shell: first the self-signed
 * authority, then a server key and request, then the certificate signed from both.
 */
#include "support/TestCertificates.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace {

void run(const std::string& command)
{
    // The output is discarded, so the exception carries the command instead.
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

std::string quoted(const std::filesystem::path& path)
{
    // Keeps a path with spaces as one shell word; the path must not contain a single quote.
    return "'" + path.string() + "'";
}

}

TestCertificates::TestCertificates()
{
    run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + quoted(path("ca.key"))
        + " -out " + quoted(path("ca.pem")) + " -days 2 -subj /CN=Zelvio-Test-Authority");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(path("server.ext")) << "subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                                         "basicConstraints=CA:FALSE\n"
                                         "extendedKeyUsage=serverAuth\n";
    run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + quoted(path("server.key"))
        + " -out " + quoted(path("server.csr")) + " -subj /CN=localhost");
    run("openssl x509 -req -in " + quoted(path("server.csr")) + " -CA " + quoted(path("ca.pem")) + " -CAkey "
        + quoted(path("ca.key")) + " -CAcreateserial -out " + quoted(path("server.pem")) + " -days 2 -extfile "
        + quoted(path("server.ext")));
}

}
