/*
 * Binds the account flags and their environment variables to an AccountOptions, then turns the
 * parsed result into AccountSettings. The two steps share nothing but that struct, which the
 * caller fills by parsing in between. The second step checks names and ranges again, so options
 * filled without the parser are held to them too. The first bad value ends the conversion with an
 * invalid_settings error.
 */
#include "store/server/accounts/AccountOptions.h"

#include <CLI/CLI.hpp>

namespace store::server {

// CLI11 keeps references to the fields and writes to them while parsing, so options must outlive
// the parse of command. A variable is read only when its flag is not given.
void addAccountOptions(CLI::App& command, AccountOptions& options)
{
    // Ties a field to its flag and variable and shows the field's present value as the default in
    // the help text. It returns the option so that a check can be chained on.
    auto add = [&](const char* flag, auto& value, const char* variable, const char* description) {
        return command.add_option(flag, value, description)->envname(variable)->capture_default_str();
    };
    // Zero passes here, unlike for the session lifetime and the windows, and the conversion below
    // accepts it as well.
    add("--reset-link-lifetime", options.resetLinkLifetime, "ZELVIO_STORE_RESET_LINK_LIFETIME",
        "seconds a password reset link works")->check(CLI::NonNegativeNumber);
    add("--mail-user", options.mailUser, "ZELVIO_STORE_MAIL_USER", "SMTP user name");
    // Added without the helper, so the help text never prints a password already held in the
    // field.
    command.add_option("--mail-password", options.mailPassword, "SMTP password")->envname("ZELVIO_STORE_MAIL_PASSWORD");
    add("--mail-starttls", options.mailStartTls, "ZELVIO_STORE_MAIL_STARTTLS", "STARTTLS on smtp://: off, try or required")
        ->check(CLI::IsMember({"off", "try", "required"}));
    add("--mail-ca-file", options.mailCaFile, "ZELVIO_STORE_MAIL_CA_FILE",
        "PEM certificate authority of a private mail server");
    add("--mail-from", options.mailFrom, "ZELVIO_STORE_MAIL_FROM", "From address of the reset mails");
    add("--password-strength", options.passwordStrength, "ZELVIO_STORE_PASSWORD_STRENGTH",
        "Argon2id cost: minimum, interactive or moderate")->check(CLI::IsMember({"minimum", "interactive", "moderate"}));
    // The upper bound of 64 is enforced at parsing alone; the conversion only refuses 0.
    add("--hash-workers", options.hashWorkers, "ZELVIO_STORE_HASH_WORKERS", "threads that hash passwords")
        ->check(CLI::Range(1, 64));
    add("--hash-queue", options.hashQueue, "ZELVIO_STORE_HASH_QUEUE", "password hashes that may wait before 503");
    add("--session-lifetime", options.sessionLifetime, "ZELVIO_STORE_SESSION_LIFETIME", "seconds a log-in lasts")
        ->check(CLI::PositiveNumber);
    add("--login-failures-per-account", options.loginFailuresPerAccount, "ZELVIO_STORE_LOGIN_FAILURES_PER_ACCOUNT",
        "failed log-ins per window and user name before 429");
    add("--login-failures-per-address", options.loginFailuresPerAddress, "ZELVIO_STORE_LOGIN_FAILURES_PER_ADDRESS",
        "failed log-ins per window and client address before 429");
    add("--login-window", options.loginWindow, "ZELVIO_STORE_LOGIN_WINDOW", "seconds of the log-in limits' window")
        ->check(CLI::PositiveNumber);
    add("--signups-per-address", options.signUpsPerAddress, "ZELVIO_STORE_SIGNUPS_PER_ADDRESS",
        "sign-ups per window and client address before 429");
    add("--signup-window", options.signUpWindow, "ZELVIO_STORE_SIGNUP_WINDOW", "seconds of the sign-up limit's window")
        ->check(CLI::PositiveNumber);
    add("--reset-requests-per-address", options.resetRequestsPerAddress, "ZELVIO_STORE_RESET_REQUESTS_PER_ADDRESS",
        "password reset requests per window and client address before 429");
    add("--reset-requests-per-account", options.resetRequestsPerAccount, "ZELVIO_STORE_RESET_REQUESTS_PER_ACCOUNT",
        "password reset requests per window and e-mail address before 429");
    add("--reset-window", options.resetWindow, "ZELVIO_STORE_RESET_WINDOW", "seconds of the reset limit's window")
        ->check(CLI::PositiveNumber);
}

// Leaves the mail transport and public URL at what AccountSettings starts with, so the caller must
// set them afterwards.
base::Result<AccountSettings> accountSettingsFrom(const AccountOptions& options)
{
    AccountSettings settings;
    // The texts match exactly and in lower case, and "try" maps to ifOffered. A new mode needs a
    // branch here, an entry in the flag's IsMember list and a place in the error text.
    if (options.mailStartTls == "off")
        settings.mail.startTls = Mailer::StartTls::off;
    else if (options.mailStartTls == "try")
        settings.mail.startTls = Mailer::StartTls::ifOffered;
    else if (options.mailStartTls == "required")
        settings.mail.startTls = Mailer::StartTls::required;
    else
        return base::Error{base::ErrorCode::invalidArgument, "invalid_settings", "--mail-starttls must be off, try or required."};
    auto strength = PasswordHasher::strengthFromName(options.passwordStrength);
    if (!strength)
        return base::Error{base::ErrorCode::invalidArgument, "invalid_settings", "--password-strength must be minimum, interactive or moderate."};
    // The signed fields are compared before they become durations: a loginWindow of 0 or -5 stops
    // here, while a resetLinkLifetime of 0 goes through.
    if (options.resetLinkLifetime < 0 || options.sessionLifetime <= 0 || options.loginWindow <= 0
        || options.resetWindow <= 0 || options.signUpWindow <= 0 || options.hashWorkers == 0)
        return base::Error{base::ErrorCode::invalidArgument, "invalid_settings", "Lifetimes, windows and the hash workers must be positive."};

    settings.mail.username = options.mailUser;
    settings.mail.password = options.mailPassword;
    settings.mail.caFile = options.mailCaFile;
    settings.mailFrom = options.mailFrom;
    // Filled by position: strength, workers, then queue length. The last two are both numbers, so
    // swapping them could go unnoticed. The strength was checked above, which makes the
    // dereference valid.
    settings.hashing = {*strength, options.hashWorkers, options.hashQueue};
    settings.resetLinkLifetime = std::chrono::seconds(options.resetLinkLifetime);
    settings.sessionLifetime = std::chrono::seconds(options.sessionLifetime);
    settings.loginFailuresPerAccount = options.loginFailuresPerAccount;
    settings.loginFailuresPerAddress = options.loginFailuresPerAddress;
    settings.loginWindow = std::chrono::seconds(options.loginWindow);
    settings.signUpsPerAddress = options.signUpsPerAddress;
    settings.signUpWindow = std::chrono::seconds(options.signUpWindow);
    settings.resetRequestsPerAddress = options.resetRequestsPerAddress;
    settings.resetRequestsPerAccount = options.resetRequestsPerAccount;
    settings.resetWindow = std::chrono::seconds(options.resetWindow);
    return settings;
}

}
