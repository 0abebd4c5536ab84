// zelvio-store: the store service of Zelvio. `zelvio-store serve --help` lists the settings.
// Once it listens it prints one line "zelvio-store listening on ADDRESS:PORT" to standard
// output (with the real port when --listen asks for port 0).

#include "store/server/BackupCommand.h"
#include "store/server/MigrateCommand.h"
#include "store/server/StoreService.h"
#include "store/server/http/ClientAddress.h"
#include "store/server/postgresql/PostgresTimeLimits.h"

#include "base/Log.h"

#include <iostream>

#include <CLI/CLI.hpp>

namespace {

// The command line of serve as CLI11 writes it, before settingsFrom() checks and converts it. The
// initial values here are the defaults that the help shows for options with capture_default_str().
// An empty string means that the option was not given.
struct Flags {
    std::string listen = "127.0.0.1:8631";
    std::string data;
    std::string storage;
    std::string tlsCertificate;
    std::string tlsKey;
    std::string applicationId;
    std::string clientKey;
    std::string publicUrl;
    std::string smtpUrl;
    std::string outbox;
    int threads = 4;
    // Kept in MiB, as the person types it: the shift by 20 divides the default in bytes by
    // 1048576, and settingsFrom() shifts back.
    std::uint64_t walLimitMebibytes = store::server::WalSettings::defaultLimitBytes >> 20;
    std::vector<std::string> trustedProxies;
    std::string logFormat = "text";
    std::string metricsListen;
    store::server::AccountOptions accounts;
    long long clockShift = 0;
    int noticeTickMilliseconds = 30000;
    std::string noticeClockFile;
};

// Builds the help from the PostgresTimeLimits constants, so that the times it names follow them
// when they change.
std::string storageHelp()
{
    using Limits = store::server::PostgresTimeLimits;
    // Whole seconds only: the division drops the rest, so a limit of 1500 ms would read "1 s".
    auto seconds = [](std::chrono::milliseconds limit) { return std::to_string(limit.count() / 1000) + " s"; };
    return "sqlite:PATH or postgresql://... (default: sqlite:DATA/store.sqlite). PostgreSQL is given "
        + seconds(Limits::connect) + " to connect, " + seconds(Limits::statement) + " for a statement and "
        + seconds(Limits::lockWait) + " for a lock, unless the URL sets connect_timeout=N or "
          "options=-c statement_timeout=... / lock_timeout=... (or the role, the database or the server does)";
}

// Binds each option to a field of flags by reference, so flags must stay alive and in place until
// parsing is done. A value on the command line wins over the environment variable, which in turn
// wins over the default; a required option may come from either of the first two.
void addServeFlags(CLI::App& serve, Flags& flags)
{
    serve.add_option("--listen", flags.listen, "ADDRESS:PORT to listen on (port 0: any free port)")
        ->envname("ZELVIO_STORE_LISTEN")->capture_default_str();
    serve.add_option("--data", flags.data, "folder for the database, files and outbox")
        ->envname("ZELVIO_STORE_DATA")->required();
    serve.add_option("--storage", flags.storage, storageHelp())->envname("ZELVIO_STORE_STORAGE");
    serve.add_option("--tls-cert", flags.tlsCertificate, "PEM certificate chain; TLS is required off loopback")
        ->envname("ZELVIO_STORE_TLS_CERT");
    serve.add_option("--tls-key", flags.tlsKey, "PEM private key of the certificate")->envname("ZELVIO_STORE_TLS_KEY");
    serve.add_option("--application-id", flags.applicationId, "the application identifier clients must send")
        ->envname("ZELVIO_STORE_APPLICATION_ID")->required();
    serve.add_option("--client-key", flags.clientKey, "the client key clients must send")
        ->envname("ZELVIO_STORE_CLIENT_KEY")->required();
    serve.add_option("--public-url", flags.publicUrl, "the address people reach the service at, for reset links")
        ->envname("ZELVIO_STORE_PUBLIC_URL");
    serve.add_option("--smtp-url", flags.smtpUrl, "smtp:// or smtps:// URL mail leaves through (default: outbox)")
        ->envname("ZELVIO_STORE_SMTP_URL");
    serve.add_option("--outbox", flags.outbox, "folder for .eml files when no SMTP URL is given (default: DATA/outbox)")
        ->envname("ZELVIO_STORE_OUTBOX");
    serve.add_option("--threads", flags.threads, "worker threads")->envname("ZELVIO_STORE_THREADS")
        ->check(CLI::Range(1, 64))->capture_default_str();
    // The upper bound, 1048576 MiB, becomes 2 to the power of 40 when settingsFrom() turns it into
    // bytes, which a 64-bit field holds with room to spare.
    serve.add_option("--wal-limit", flags.walLimitMebibytes,
           "MiB the SQLite database's write-ahead log may grow to while reads and writes go on")
        ->envname("ZELVIO_STORE_WAL_LIMIT")->check(CLI::Range(1, 1 << 20))->capture_default_str();
    // The comma lets a single environment variable carry several proxies: "A,B" gives two entries,
    // just as repeating the option does.
    serve.add_option("--trusted-proxy", flags.trustedProxies,
           "IP address of a load balancer whose X-Real-IP header names the client (repeatable)")
        ->envname("ZELVIO_STORE_TRUSTED_PROXY")->delimiter(',');
    serve.add_option("--log-format", flags.logFormat,
           "text (a line a record) or json (a JSON object a line, with its time, for a log collector)")
        ->envname("ZELVIO_STORE_LOG_FORMAT")->check(CLI::IsMember({"text", "json"}))->capture_default_str();
    serve.add_option("--metrics-listen", flags.metricsListen,
           "ADDRESS:PORT to serve GET /metrics on, in Prometheus's text format, plain HTTP on a listener of its "
           "own (default: no metrics; never on the public port)")
        ->envname("ZELVIO_STORE_METRICS_LISTEN");
    // The account options are declared by the account side itself and land in flags.accounts,
    // which settingsFrom() passes on whole.
    store::server::addAccountOptions(serve, flags.accounts);
    serve.add_option("--clock-shift", flags.clockShift,
           "SECONDS added to the clock that keeps cancelled events in calendar feeds for 30 days (for trials)")
        ->envname("ZELVIO_STORE_CLOCK_SHIFT")->capture_default_str();
    // From 10 milliseconds to one hour; the lower bound keeps a zero or tiny interval out.
    serve.add_option("--notice-tick-ms", flags.noticeTickMilliseconds,
           "how often notices by mail and reminders that are due are looked for, in milliseconds")
        ->envname("ZELVIO_STORE_NOTICE_TICK_MS")->check(CLI::Range(10, 3600000))->capture_default_str();
    serve.add_option("--notice-clock-file", flags.noticeClockFile,
           "a file whose text (milliseconds since 1970) is the time notices go by, for tests and drills"
           " (default: the wall clock)")
        ->envname("ZELVIO_STORE_NOTICE_CLOCK_FILE");
}

// Turns the parsed flags into the settings the service starts with, stopping at the first error.
// The parse functions write their results straight into settings, so a half-filled object exists
// only inside this function: the caller gets either a complete one or the error.
base::Result<store::server::ServiceSettings> settingsFrom(const Flags& flags)
{
    store::server::ServiceSettings settings;
    if (auto parsed = store::server::parseListen(flags.listen, settings); !parsed)
        return parsed.error();
    // Without --storage the field keeps what ServiceSettings starts with; an empty text is never
    // handed to the parser.
    if (!flags.storage.empty()) {
        if (auto parsed = store::server::parseStorage(flags.storage, settings); !parsed)
            return parsed.error();
    }
    // The two tests differ exactly when one of the files is given and the other is not. Both
    // missing is accepted here and leaves settings.tls unset.
    if (flags.tlsCertificate.empty() != flags.tlsKey.empty())
        return base::Error{base::ErrorCode::invalidArgument, "invalid_settings", "--tls-cert and --tls-key go together"};
    if (!flags.tlsCertificate.empty())
        settings.tls = store::server::TlsFiles{flags.tlsCertificate, flags.tlsKey};
    settings.dataFolder = flags.data;
    settings.keys = {flags.applicationId, flags.clientKey};
    settings.publicUrl = flags.publicUrl;
    settings.smtpUrl = flags.smtpUrl;
    settings.outboxFolder = flags.outbox;
    settings.threads = flags.threads;
    // Back from MiB to bytes: 64 becomes 67108864.
    settings.wal.limitBytes = flags.walLimitMebibytes << 20;
    // One entry that is not an IP address, such as a host name, refuses the whole start, and the
    // message quotes it so that it can be found in a long list.
    for (const auto& proxy : flags.trustedProxies) {
        if (!store::server::isIpAddress(proxy))
            return base::Error{base::ErrorCode::invalidArgument, "invalid_settings",
                "--trusted-proxy takes an IP address, not \"" + proxy + "\""};
    }
    settings.trustedProxies = flags.trustedProxies;
    settings.accountOptions = flags.accounts;
    settings.clockShift = std::chrono::seconds(flags.clockShift);
    if (!flags.metricsListen.empty()) {
        if (auto parsed = store::server::parseMetricsListen(flags.metricsListen, settings); !parsed)
            return parsed.error();
    }
    settings.noticeTick = std::chrono::milliseconds(flags.noticeTickMilliseconds);
    settings.noticeClockFile = flags.noticeClockFile;
    return settings;
}

// Unlike the flags of serve and backup, these read no environment variables, so both ends of a
// move have to be named on the command line.
void addMigrateFlags(CLI::App& command, store::server::MigrateOptions& options)
{
    command.add_option("--from", options.from, "the store to move: sqlite:PATH")->required();
    command.add_option("--to", options.to, "the empty storage to move it into: postgresql://... (or sqlite:PATH)")
        ->required();
    command.add_option("--from-data", options.fromData, "the source's data folder, with its files (default: the database's folder)");
    command.add_option("--to-data", options.toData, "an SQLite target's data folder (default: the database's folder)");
    command.add_option("--workers", options.workers, "records written at once")->check(CLI::Range(1, 64))
        ->capture_default_str();
}

// Shared by backup and restore, for which the positional folder plays opposite parts: the target
// of one and the source of the other. That is why its help text is a parameter. The environment
// variables are those of serve, so a command run in the service's environment finds the same
// store.
void addBackupFlags(CLI::App& command, store::server::BackupOptions& options, const char* folder)
{
    command.add_option("folder", options.folder, folder)->required();
    command.add_option("--data", options.data, "the store's data folder, as serve's")->envname("ZELVIO_STORE_DATA")
        ->required();
    command.add_option("--storage", options.storage, "sqlite:PATH when the database is not DATA/store.sqlite, as serve's")
        ->envname("ZELVIO_STORE_STORAGE");
}

// Runs one of the commands that move a store; its refusal or failure as a sentence on
// standard error, and exit status 2 for what the person can mend, 1 for a failure.
template<typename Command>
int runCommand(const char* name, Command command)
{
    // The command's own log goes to standard output and the error below to standard error, so the
    // two can be redirected apart.
    auto done = command(std::cout);
    if (!done) {
        std::cerr << "zelvio-store " << name << ": " << done.error().message << std::endl;
        return done.error().code == base::ErrorCode::internal ? 1 : 2;
    }
    return 0;
}

// Runs the service until wait() returns. The exit status is 2 for settings that were refused, 1
// for a service that could not start and 0 after a finished run.
int serve(const Flags& flags)
{
    // Comes first so that even a complaint about the settings is written in the chosen format.
    base::setLogFormat(flags.logFormat == "json" ? base::LogFormat::jsonLines : base::LogFormat::text);
    auto settings = settingsFrom(flags);
    if (!settings) {
        base::logError("zelvio-store: " + settings.error().message);
        return 2;
    }
    // Copied before the next line moves the settings away; the listening message still needs it.
    auto address = settings->listenAddress;
    auto service = store::server::StoreService::start(std::move(*settings));
    if (!service) {
        base::logError("zelvio-store: " + service.error().message);
        return 1;
    }
    // Logged only after start() has succeeded, so whoever waits for this line does not see it for
    // a failed start. The port is asked of the service, since the settings may hold 0.
    base::log("zelvio-store listening on " + address + ":" + std::to_string((*service)->port()));
    (*service)->wait();
    return 0;
}

}

// Declares the four subcommands, parses once and runs the one that was given. The option structs
// live here because CLI11 keeps references to them while parsing and the chosen command reads them
// afterwards.
int main(int argc, char** argv)
{
    CLI::App app{"zelvio-store: records, accounts and files for Zelvio"};
    // Exactly one subcommand must be given, which is what lets the last line assume serve once the
    // other three are ruled out.
    app.require_subcommand(1);
    Flags flags;
    auto* serveCommand = app.add_subcommand("serve", "run the service");
    addServeFlags(*serveCommand, flags);
    store::server::MigrateOptions migrate;
    auto* migrateCommand = app.add_subcommand("migrate", "move an SQLite store into an empty storage");
    addMigrateFlags(*migrateCommand, migrate);
    store::server::BackupOptions backup;
    auto* backupCommand = app.add_subcommand("backup", "copy an SQLite store, served or not, into a new folder");
    addBackupFlags(*backupCommand, backup, "the new (or empty) folder the copy goes into");
    // A struct of its own, although the type is the same as for backup: both subcommands are bound
    // before parsing and must not write to the same fields.
    store::server::BackupOptions restore;
    auto* restoreCommand = app.add_subcommand("restore", "put a backup back into an empty data folder");
    addBackupFlags(*restoreCommand, restore, "the folder `zelvio-store backup` made");
    // This macro returns from main with CLI11's exit code on a parse error and also after --help,
    // so nothing below runs in those cases.
    CLI11_PARSE(app, argc, argv);
    if (migrateCommand->parsed())
        return runCommand("migrate", [&](std::ostream& log) { return store::server::migrateStore(migrate, log); });
    if (backupCommand->parsed())
        return runCommand("backup", [&](std::ostream& log) { return store::server::backUpStore(backup, log); });
    if (restoreCommand->parsed())
        return runCommand("restore", [&](std::ostream& log) { return store::server::restoreStore(restore, log); });
    return serve(flags);
}
