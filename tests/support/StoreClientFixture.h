#pragma once

// StoreClientFixture: a real zelvio-store on a loopback port and a RecordStore client
// configured for it, each with a fresh data folder. clientFor() makes further clients
// (another user on another device) for the same store; configurationFor() is how any
// test's client reaches a test store.

#include "store/client/RecordStore.h"
#include "support/CompletionProbe.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class StoreClientFixture : public ::testing::Test {
public:
    // How a client of the tests reaches `server`, keeping its login and files in `dataFolder`.
    static store::StoreConfiguration configurationFor(const testsupport::StoreServer& server,
                                                      const std::filesystem::path& dataFolder)
    {
        store::StoreConfiguration configuration;
        configuration.applicationIdentifier = testsupport::StoreServer::applicationId;
        configuration.clientKey = testsupport::StoreServer::clientKey;
        configuration.serverUrl = server.baseUrl() + "/";
        configuration.dataFolder = dataFolder;
        configuration.timeout = std::chrono::seconds(20);
        return configuration;
    }

protected:
    std::unique_ptr<store::RecordStore> clientFor(const std::filesystem::path& dataFolder)
    {
        auto made = std::make_unique<store::RecordStore>();
        made->configureStore(configurationFor(server, dataFolder));
        return made;
    }

    // Runs `start` with a fresh probe's completion and waits for it; fails the test
    // unless it was called exactly once on the main thread.
    template<typename ResultType, typename Start>
    ResultType await(Start start)
    {
        CompletionProbe<ResultType> probe;
        start(probe.completion());
        EXPECT_TRUE(probe.wait()) << "the completion was never called";
        EXPECT_TRUE(probe.calledOnceOnMainThread()) << probe.calls() << " calls";
        if (probe.calls() == 0)
            return base::Error{base::ErrorCode::timedOut, "test_no_completion", "no completion"};
        return probe.result();
    }

    base::Result<void> save(store::RecordStore& on, store::RecordPtr record)
    {
        return await<base::Result<void>>([&](auto done) { on.saveRecord(record, done); });
    }

    base::Result<void> remove(store::RecordStore& on, store::RecordPtr record)
    {
        return await<base::Result<void>>([&](auto done) { on.deleteRecord(record, done); });
    }

    base::Result<std::vector<store::RecordPtr>> find(store::RecordStore& on, const store::RecordQuery& query)
    {
        return await<base::Result<std::vector<store::RecordPtr>>>([&](auto done) { on.findRecords(query, done); });
    }

    // Signs up a new account named `username` on `on`; it becomes that client's current user.
    store::UserAccountPtr signUpAs(store::RecordStore& on, const std::string& username)
    {
        auto account = std::make_shared<store::UserAccount>();
        account->setUsername(username);
        account->setPassword("correct horse " + username);
        account->setEmail(username + "@example.org");
        account->setField("name", std::string("Name of " + username));
        auto done = await<base::Result<void>>([&](auto completion) { on.signUp(account, completion); });
        EXPECT_TRUE(done) << (done ? "" : done.error().message);
        return account;
    }

    testsupport::StoreServer server;
    testsupport::TemporaryFolder clientData;
    std::unique_ptr<store::RecordStore> client = clientFor(clientData.path());
};
