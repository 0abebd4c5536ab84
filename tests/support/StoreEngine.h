#pragma once

// StoreEngine: which storage engine a test's store runs on, and OnEveryEngine, the fixture
// of a suite whose every test runs once on each: the suite's tests are TEST_P, and
// ZELVIO_ON_EVERY_ENGINE(Suite) instantiates it for both, as Suite.Test/sqlite and
// Suite.Test/postgresql. CTest runs the PostgreSQL half in its `postgresql` registration
// (tests/CMakeLists.txt), each shard with one throwaway cluster (PostgresServer.h), so a
// storage suite made this way cannot leave PostgreSQL out.
//
//   class BatchQueryTest : public testsupport::OnEveryEngine {};
//   TEST_P(BatchQueryTest, EachQueryIsAnsweredOnItsOwn)
//   {
//       testsupport::StoreServer store(onThisEngine());          // Options as ever
//       ...
//   }
//   ZELVIO_ON_EVERY_ENGINE(BatchQueryTest);

#include "support/StoreServer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace testsupport {

void PrintTo(StoreEngine engine, std::ostream* out);

class OnEveryEngine : public testing::TestWithParam<StoreEngine> {
protected:
    // `options` for a store on this instance's engine.
    static StoreServer::Options onThisEngine(StoreServer::Options options = {})
    {
        options.engine = GetParam();
        return options;
    }
};

// "sqlite", "postgresql": the part of a test's name that says its engine.
std::string engineName(const testing::TestParamInfo<StoreEngine>& engine);

}

#define ZELVIO_ON_EVERY_ENGINE(suite)                                                                              \
    INSTANTIATE_TEST_SUITE_P(OnEveryEngine, suite,                                                                 \
        testing::Values(testsupport::StoreEngine::sqlite, testsupport::StoreEngine::postgresql), testsupport::engineName)
