// zelvio-demo-data: fills a Zelvio store with the demo data (DemoFiller.h), so that a
// first run shows a living app. It reaches the store the app is built for, as the app
// does (ZELVIO_SERVER_URL and ZELVIO_STORE_CA_FILE point it elsewhere for one run).
//
//   zelvio-demo-data                  fill the store; a store that has the demo is left as it is
//   zelvio-demo-data --check-empty    exit 0 when the store holds no event anyone may read, 1 otherwise
//
// Exit status 2: the store could not be reached or refused a write (the message says which).

#include "DemoFiller.h"

#include "app/assembly/StoreSettings.h"
#include "kit/RunLoop.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace {

struct Flags {
    bool checkEmpty = false;
    std::size_t events = 300;
    std::string photos = ZELVIO_DEMO_PHOTOS;
    std::string applicationId;
    std::string clientKey;
};

int checkEmpty(demo::DemoFiller& filler)
{
    auto empty = filler.storeIsEmpty();
    if (!empty) {
        std::cerr << "zelvio-demo-data: " << empty.error().message << "\n";
        return 2;
    }
    return *empty ? 0 : 1;
}

int fill(demo::DemoFiller& filler, const std::string& serverUrl)
{
    auto summary = filler.fill();
    if (!summary) {
        std::cerr << "zelvio-demo-data: " << summary.error().message << "\n";
        return 2;
    }
    if (summary->alreadyThere) {
        std::cout << "zelvio-demo-data: the store at " << serverUrl << " already holds the demo data\n";
        return 0;
    }
    std::cout << "zelvio-demo-data: the store at " << serverUrl << " now holds " << summary->publicEvents
              << " upcoming public events and " << summary->privateEvents << " private ones, " << summary->shares
              << " shares and " << summary->joins << " joins of " << summary->accounts << " people; log in as any of "
              << demo::demoAccounts().front().username << ", " << demo::demoAccounts()[1].username
              << ", ... with the password \"" << demo::demoPassword << "\"\n";
    return 0;
}

}

int main(int argc, char** argv)
{
    kit::RunLoop::main();
    Flags flags;
    CLI::App app{"Fills a Zelvio store with demo events, accounts, shares and joins"};
    app.add_flag("--check-empty", flags.checkEmpty, "only tell (exit 0 or 1) whether the store holds no event anyone may read");
    app.add_option("--events", flags.events, "public events to create")->capture_default_str();
    app.add_option("--photos", flags.photos, "folder of the JPEG photos")->capture_default_str();
    app.add_option("--application-id", flags.applicationId, "the store's application identifier (default: the app's)");
    app.add_option("--client-key", flags.clientKey, "the store's client key (default: the app's)");
    CLI11_PARSE(app, argc, argv);

    auto configuration = builtStoreConfiguration();
    if (!flags.applicationId.empty())
        configuration.applicationIdentifier = flags.applicationId;
    if (!flags.clientKey.empty())
        configuration.clientKey = flags.clientKey;
    demo::DemoFiller filler({.configuration = configuration, .photos = flags.photos, .publicEvents = flags.events});
    return flags.checkEmpty ? checkEmpty(filler) : fill(filler, configuration.serverUrl);
}
