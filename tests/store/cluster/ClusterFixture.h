#pragma once

// ClusterFixture: three zelvio-store instances on one throwaway PostgreSQL behind nginx,
// and the app's store client reaching them through nginx, as a deployment runs them.
// instanceClient(i) reaches one instance directly, for what must hold whichever
// instance a request lands on (a session made on one and used on another).

#include "backend/Schema.h"
#include "store/client/RecordStore.h"
#include "support/CompletionProbe.h"
#include "support/HttpClient.h"
#include "support/PostgresServer.h"
#include "support/StoreCluster.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class ClusterFixture : public ::testing::Test {
protected:
    explicit ClusterFixture(std::vector<std::string> arguments = {}, int instances = 3)
        : cluster({.storage = testsupport::PostgresServer::shared().createDatabase(), .instances = instances,
              .arguments = std::move(arguments)})
    {
    }

    // A client configured as the app configures its own: records readable by everyone and
    // writable by their creator.
    std::unique_ptr<store::RecordStore> clientFor(const std::filesystem::path& dataFolder)
    {
        auto made = std::make_unique<store::RecordStore>();
        made->configureStore(cluster.clientConfiguration(dataFolder));
        store::AccessRights defaults;
        defaults.publicRead = true;
        made->setDefaultAccess(defaults, store::GrantCurrentUser::yes);
        return made;
    }

    std::unique_ptr<testsupport::HttpClient> instanceClient(std::size_t index)
    {
        auto made = std::make_unique<testsupport::HttpClient>(cluster.instance(index).baseUrl());
        cluster.authorize(*made);
        return made;
    }

    std::unique_ptr<testsupport::HttpClient> balancerClient()
    {
        auto made = std::make_unique<testsupport::HttpClient>(cluster.baseUrl());
        cluster.authorize(*made);
        return made;
    }

    // Runs `start` with a fresh probe's completion and waits for it; fails the test
    // unless it was called exactly once on the main thread.
    template<typename ResultType, typename Start>
    ResultType await(Start start)
    {
        CompletionProbe<ResultType> probe;
        start(probe.completion());
        EXPECT_TRUE(probe.wait(std::chrono::seconds(30))) << "the completion was never called";
        EXPECT_TRUE(probe.calledOnceOnMainThread()) << probe.calls() << " calls";
        if (probe.calls() == 0)
            return base::Error{base::ErrorCode::timedOut, "test_no_completion", "no completion"};
        return probe.result();
    }

    base::Result<void> save(store::RecordStore& on, store::RecordPtr record)
    {
        return await<base::Result<void>>([&](auto done) { on.saveRecord(record, done); });
    }

    base::Result<std::vector<store::RecordPtr>> find(store::RecordStore& on, const store::RecordQuery& query)
    {
        return await<base::Result<std::vector<store::RecordPtr>>>([&](auto done) { on.findRecords(query, done); });
    }

    // Signs up `username` on `on` (password "correct horse USERNAME"); it becomes that
    // client's current user.
    store::UserAccountPtr signUpAs(store::RecordStore& on, const std::string& username)
    {
        auto account = std::make_shared<store::UserAccount>();
        account->setUsername(username);
        account->setPassword("correct horse " + username);
        account->setEmail(username + "@example.org");
        account->setField(schema::key::name, std::string("Name of " + username));
        auto done = await<base::Result<void>>([&](auto completion) { on.signUp(account, completion); });
        EXPECT_TRUE(done) << (done ? "" : done.error().message);
        return account;
    }

    testsupport::StoreCluster cluster;
    testsupport::TemporaryFolder clientData;
    std::unique_ptr<store::RecordStore> client = clientFor(clientData.path());
};
