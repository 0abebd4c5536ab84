#pragma once

// AccountSettings: every setting of the account side of zelvio-store, with the defaults
// the service runs with. AccountOptions.h lists the flags and environment variables
// that set them; the public URL, the SMTP URL and the outbox folder are the service's
// own settings (ServiceSettings).

#include "store/server/accounts/Mailer.h"
#include "store/server/accounts/PasswordHasher.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace store::server {

struct AccountSettings {
    // The address people reach the service at, without a trailing slash; reset links
    // start with it. A function, as the port is only known once the service listens.
    std::function<std::string()> publicUrl;
    std::chrono::seconds resetLinkLifetime{3600};

    Mailer::Settings mail;
    std::string mailFrom = "no-reply@zelvio.invalid";

    PasswordHasher::Settings hashing;
    std::chrono::seconds sessionLifetime{std::chrono::hours(24 * 365)};

    std::size_t loginFailuresPerAccount = 10;
    std::size_t loginFailuresPerAddress = 50;
    std::chrono::seconds loginWindow{900};
    // Every sign-up spends a password hash, so a client address gets only so many.
    std::size_t signUpsPerAddress = 20;
    std::chrono::seconds signUpWindow{3600};
    std::size_t resetRequestsPerAddress = 10;
    // Per e-mail address asked for (letter case ignored): people behind one client
    // address do not share one budget, and one address is not mailed without end.
    std::size_t resetRequestsPerAccount = 3;
    std::chrono::seconds resetWindow{3600};
};

}
