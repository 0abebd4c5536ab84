#pragma once

// AccountOptions: the settings of the account side as the command line and the
// environment give them, and their conversion into AccountSettings.
//
//   flag                          environment                         default
//   --reset-link-lifetime S       ZELVIO_STORE_RESET_LINK_LIFETIME    3600 (seconds a reset link works)
//   --mail-user NAME              ZELVIO_STORE_MAIL_USER              (SMTP credentials; may also be
//   --mail-password SECRET        ZELVIO_STORE_MAIL_PASSWORD           in the SMTP URL; never logged)
//   --mail-starttls MODE          ZELVIO_STORE_MAIL_STARTTLS          try (off, try, required)
//   --mail-ca-file FILE           ZELVIO_STORE_MAIL_CA_FILE           (PEM authority of a private mail server)
//   --mail-from ADDRESS           ZELVIO_STORE_MAIL_FROM              no-reply@zelvio.invalid
//   --password-strength LEVEL     ZELVIO_STORE_PASSWORD_STRENGTH      interactive (minimum, moderate)
//   --hash-workers N              ZELVIO_STORE_HASH_WORKERS           half the cores, 2 to 64 (at a lower
//                                                                     CPU priority; 64 MiB each at the
//                                                                     interactive strength)
//   --hash-queue N                ZELVIO_STORE_HASH_QUEUE             32 (hashes waiting before 503)
//   --session-lifetime S          ZELVIO_STORE_SESSION_LIFETIME       31536000 (a year)
//   --login-failures-per-account N ZELVIO_STORE_LOGIN_FAILURES_PER_ACCOUNT 10
//   --login-failures-per-address N ZELVIO_STORE_LOGIN_FAILURES_PER_ADDRESS 50
//   --login-window S              ZELVIO_STORE_LOGIN_WINDOW           900
//   --signups-per-address N       ZELVIO_STORE_SIGNUPS_PER_ADDRESS    20
//   --signup-window S             ZELVIO_STORE_SIGNUP_WINDOW          3600
//   --reset-requests-per-address N ZELVIO_STORE_RESET_REQUESTS_PER_ADDRESS 10
//   --reset-requests-per-account N ZELVIO_STORE_RESET_REQUESTS_PER_ACCOUNT 3
//   --reset-window S              ZELVIO_STORE_RESET_WINDOW           3600
//
//   AccountOptions options;
//   addAccountOptions(*serveCommand, options);      // flags, with the environment as fallback
//   ... parse ...
//   auto settings = accountSettingsFrom(options);   // Result: the names are checked

#include "store/server/accounts/AccountSettings.h"

#include <string>

#include "base/Result.h"

namespace CLI {
class App;
}

namespace store::server {

struct AccountOptions {
    long long resetLinkLifetime = 3600;
    std::string mailUser;
    std::string mailPassword;
    std::string mailStartTls = "try";
    std::string mailCaFile;
    std::string mailFrom = "no-reply@zelvio.invalid";
    std::string passwordStrength = "interactive";
    unsigned hashWorkers = PasswordHasher::defaultWorkers();
    std::size_t hashQueue = 32;
    long long sessionLifetime = 24LL * 3600 * 365;
    std::size_t loginFailuresPerAccount = 10;
    std::size_t loginFailuresPerAddress = 50;
    long long loginWindow = 900;
    std::size_t signUpsPerAddress = 20;
    long long signUpWindow = 3600;
    std::size_t resetRequestsPerAddress = 10;
    std::size_t resetRequestsPerAccount = 3;
    long long resetWindow = 3600;
};

void addAccountOptions(CLI::App& command, AccountOptions& options);

// Checks the names and fills everything but the mail transport and the public URL,
// which come from the service's own settings.
base::Result<AccountSettings> accountSettingsFrom(const AccountOptions& options);

}
