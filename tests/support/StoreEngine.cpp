/*
 * Names engines for test names and printed parameters; any value but postgresql reads as SQLite.
 */
#include "support/StoreEngine.h"

namespace testsupport {

std::string engineName(const testing::TestParamInfo<StoreEngine>& engine)
{
    return engine.param == StoreEngine::postgresql ? "postgresql" : "sqlite";
}

void PrintTo(StoreEngine engine, std::ostream* out)
{
    *out << (engine == StoreEngine::postgresql ? "PostgreSQL" : "SQLite");
}

}
