#pragma once

// StoreConfiguration: how the client reaches the store, given to configureStore.
//
// The first three come from the app's build settings, in this order. The rest have
// defaults that suit the app; tests name their own data folder, CA file and timeout.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace store {

struct StoreConfiguration {
    std::string applicationIdentifier;
    std::string clientKey;
    std::string serverUrl;   // https://host/path/ ; plain http:// only to a loopback address

    // A PEM file of the certificate authorities to trust, for a private store; empty:
    // the system's trust store.
    std::string certificateAuthorityFile;
    // Where the login is kept between runs and files are cached; empty:
    // $XDG_DATA_HOME/zelvio, else ~/.local/share/zelvio, with the home from $HOME or else
    // from the password database. With no home at all nothing is kept or cached (never in
    // a shared folder such as the temporary one).
    std::filesystem::path dataFolder;
    // How long one try of a request may take from start to answer.
    std::chrono::milliseconds timeout{30'000};
    // How long a person waits for one request, its tries included, before its operation
    // ends with "The store took too long to answer. Try again in a moment." (and an answer
    // that comes later is dropped): `uploadWait` for a file's upload, `loadWait` for every
    // other request. An operation that uploads files waits for each request in turn.
    std::chrono::milliseconds loadWait{30'000};
    std::chrono::milliseconds uploadWait{30'000};
    // How many times in all a log-in, a sign-up or a read is sent while the store answers
    // it is busy (503 with a Retry-After): again after the delay it asks for, within the wait.
    int busyTries = 4;
    // The languages the person reads, most wanted first ("ca", "es"; the app gives the
    // desktop's, kit::preferredLanguages()), sent with every request as Accept-Language so
    // that what the store says to the person (a reset mail, a refusal) is in them; none:
    // no header, and the store speaks English.
    std::vector<std::string> languages;
};

}
