#pragma once

// A store for the tests of the real program: a zelvio-store of the test's own with the
// keys the program is built with, and clients of it that sign up and save events as the
// program's screens do.

#include "XvfbSupport.h"

#include "backend/Schema.h"
#include "support/Polling.h"
#include "support/TestPaths.h"

#include "kit/Color.h"
#include "kit/Image.h"
#include "kit/RunLoop.h"

#include "store/client/RecordStore.h"
#include "store/client/StoredFile.h"
#include "store/client/UserAccount.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shelltest {

// The keys the program is built with (CMake's ZELVIO_APPLICATION_IDENTIFIER and
// ZELVIO_CLIENT_KEY defaults).
constexpr const char* applicationId = "zelvioLocalApplicationIdentifier00000001";
constexpr const char* clientKey = "zelvioLocalClientKey00000000000000000001";

// A zelvio-store of the test's own on a port it picks itself, with the keys the program
// is built with, its data and its output (store.log) in `folder`; its base URL once it
// listens.
inline std::optional<std::string> startStore(std::unique_ptr<Child>& store, const std::filesystem::path& folder)
{
    std::filesystem::path output = folder / "store.log";
    std::filesystem::path binary = testsupport::binaryDir() / "store" / "server" / "zelvio-store";
    store = std::make_unique<Child>(std::vector<std::string>{binary.string(), "serve", "--listen", "127.0.0.1:0",
        "--data", (folder / "store").string(), "--application-id", applicationId, "--client-key", clientKey},
        std::map<std::string, std::string>{}, output);
    const std::string line = "zelvio-store listening on 127.0.0.1:";
    std::string port;
    testsupport::pollUntil([&] {
        std::string text = contentsOf(output);
        auto found = text.find(line);
        if (found == std::string::npos || text.find('\n', found) == std::string::npos)
            return false;
        port = std::to_string(std::stoi(text.substr(found + line.size())));
        return true;
    }, 20s);
    if (port.empty())
        return std::nullopt;
    return "http://127.0.0.1:" + port + "/";
}

// A store client of the test's own on the store at `url`, keeping its login in `folder`.
inline void configureTestClient(store::RecordStore& client, const std::string& url, const std::filesystem::path& folder)
{
    store::StoreConfiguration configuration;
    configuration.applicationIdentifier = applicationId;
    configuration.clientKey = clientKey;
    configuration.serverUrl = url;
    configuration.dataFolder = folder;
    configuration.timeout = 20s;
    client.configureStore(configuration);
}

// A client of the store at `url`, keeping its login in `folder`, giving what it saves the
// app's default rights (everyone reads, its creator writes), signed up as `username`;
// `describe` adds fields (name, photo ...) to the account before it is sent.
inline std::unique_ptr<store::RecordStore> signedUpClient(const std::string& url, const std::filesystem::path& folder,
                                                          const std::string& username, const std::string& password,
                                                          const std::function<void(store::UserAccount&)>& describe = {})
{
    auto client = std::make_unique<store::RecordStore>();
    configureTestClient(*client, url, folder);
    store::AccessRights defaults;
    defaults.publicRead = true;
    client->setDefaultAccess(defaults, store::GrantCurrentUser::yes);
    auto account = std::make_shared<store::UserAccount>();
    account->setUsername(username);
    account->setPassword(password);
    account->setEmail(username + "@example.org");
    if (describe)
        describe(*account);
    std::optional<base::Result<void>> done;
    client->signUp(account, [&](base::Result<void> answer) { done = std::move(answer); });
    if (!kit::RunLoop::main().runUntil([&] { return done.has_value(); }, 20s) || !*done)
        return nullptr;
    return client;
}

enum class Visibility { everyone, invited };

// An event saved as the new-event form saves it, photo included; public unless `invited`.
inline store::RecordPtr saveEvent(store::RecordStore& client, const std::string& title, kit::Color photo,
                           Visibility visibility = Visibility::everyone)
{
    auto record = client.newRecord(schema::eventClass);
    record->setField(schema::key::userId, store::FieldValue(client.currentUser()->objectId()));
    record->setField(schema::key::title, store::FieldValue(title));
    record->setField(schema::key::description, store::FieldValue(std::string("Open air, bring a chair")));
    record->setField(schema::key::category, store::FieldValue(std::string("Music")));
    record->setField(schema::key::location, store::FieldValue(std::string("Plaça Major, Lleida")));
    record->setField(schema::key::latitude, store::FieldValue(41.6148));
    record->setField(schema::key::longitude, store::FieldValue(0.6267));
    record->setField(schema::key::isPrivate, store::FieldValue(visibility == Visibility::invited));
    auto tomorrow = std::chrono::system_clock::now() + std::chrono::hours(24);
    record->setField(schema::key::date, store::FieldValue(std::chrono::time_point_cast<store::Date::duration>(tomorrow)));
    auto jpeg = kit::Image::solid(64, 48, photo)->jpegData(0.0);
    record->setField(schema::key::image, std::make_shared<store::StoredFile>(schema::imageFileName, *jpeg));
    std::optional<base::Result<void>> saved;
    client.saveRecord(record, [&](base::Result<void> answer) { saved = std::move(answer); });
    if (!kit::RunLoop::main().runUntil([&] { return saved.has_value(); }, 20s) || !*saved)
        return nullptr;
    return record;
}

}
