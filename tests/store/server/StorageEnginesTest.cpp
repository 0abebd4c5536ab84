// openStorage: a location names one engine, or the service refuses to start with a
// clear reason; nothing is opened for a location that names none.

#include "store/server/StorageEngines.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

using namespace store::server;

TEST(StorageEnginesTest, ALocationOfNoEngineOrAnUnreachableDatabaseIsAClearError)
{
    testsupport::TemporaryFolder folder;
    struct Case {
        std::string location;
        std::string reason;
        std::string inMessage;
    };
    // The first four rows fail on the form of the location alone. The last two are well formed but
    // point below the temporary folder at a directory and a socket folder that the test does not
    // create, so the failure comes from opening or connecting.
    for (const auto& entry : std::vector<Case>{
             {"", "invalid_storage", "sqlite:PATH or postgresql://"},
             {"sqlite:", "invalid_storage", "sqlite:PATH"},
             {"mysql://db/zelvio", "invalid_storage", "postgresql://"},
             {"/srv/store.sqlite", "invalid_storage", "sqlite:PATH"},
             {"sqlite:" + (folder.path() / "missing" / "store.sqlite").string(), "database_error", ""},
             {"postgresql:///zelvio?host=" + (folder.path() / "no-server").string(), "database_unavailable",
                 "PostgreSQL database zelvio on " + (folder.path() / "no-server").string() + ": cannot connect"},
         }) {
        auto opened = openStorage(entry.location, folder.path());
        // Fatal, because error() is read next and there is none in a result that succeeded.
        ASSERT_FALSE(opened) << entry.location;
        EXPECT_EQ(opened.error().reason, entry.reason) << entry.location;
        EXPECT_NE(opened.error().message.find(entry.inMessage), std::string::npos)
            << entry.location << ": " << opened.error().message;
    }
}

TEST(StorageEnginesTest, ASqliteLocationOpensAndMigratesTheFileItNames)
{
    testsupport::TemporaryFolder folder;
    auto file = folder.path() / "elsewhere.sqlite";
    // The file name differs from the usual store.sqlite, so the checks below show that the path in
    // the location is the one used.
    auto opened = openStorage("sqlite:" + file.string(), folder.path());
    ASSERT_TRUE(opened) << opened.error().message;
    // Opening and migrating are separate calls, and each must succeed before the next line depends
    // on it.
    ASSERT_TRUE((*opened)->migrate());
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_NE((*opened)->description().find(file.string()), std::string::npos);
}
