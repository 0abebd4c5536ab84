/*
 * Checks that writeFileAtomically either replaces a file completely or leaves it alone. Each test
 * works in its own temporary folder and afterwards reads the contents and lists the folder, so a
 * leftover temporary file shows up as an extra name.
 */
#include "store/common/AtomicFile.h"

#include "support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace store;
using ::testing::HasSubstr;

namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sorted because directory_iterator promises no order. Names beginning with a dot are listed too,
// which is what exposes a forgotten temporary file.
std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}

TEST(AtomicFileTest, AWriteReplacesTheFileWholeWithItsModeAndLeavesNothingElse)
{
    using std::filesystem::perms;
    struct Case {
        Durability durability;
        mode_t mode;
        perms expected;
    };
    for (auto [durability, mode, expected] : {Case{Durability::synced, 0600, perms::owner_read | perms::owner_write},
                                              Case{Durability::unsynced, 0640, perms::owner_read | perms::owner_write | perms::group_read}}) {
        testsupport::TemporaryFolder folder;
        auto target = folder.path() / "login.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement. Its 24 bytes exceed the 9 written later; overwriting in place without
        // truncating would leave a tail.
        std::ofstream(target) << "the old, longer contents";
        // A temporary file a crash left behind is no obstacle.
        std::ofstream(folder.path() / ".login.json.tmp") << "half";

        // The length is given because the bytes include a NUL: 3 + 1 + 5 = 9. Built from the bare
        // literal, the string would end after "new".
        ASSERT_TRUE(writeFileAtomically(target, std::string("new\0bytes", 9), durability, mode));

        EXPECT_EQ(readFile(target), std::string("new\0bytes", 9));
        EXPECT_EQ(std::filesystem::status(target).permissions(), expected);
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"login.json"});
    }
}

TEST(AtomicFileTest, AFailedWriteLeavesTheTargetAsItWasAndNoTemporaryFile)
{
    testsupport::TemporaryFolder folder;
    // rename() cannot put a file over a folder that has something in it.
    auto target = folder.path() / "taken";
    std::filesystem::create_directory(target);
    std::ofstream(target / "inside") << "kept";

    auto written = writeFileAtomically(target, "bytes");

    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().reason, "file_error");
    // The message names the step that failed. Getting as far as the rename means a temporary file
    // had been made, so the folder listing below really tests its removal.
    EXPECT_THAT(written.error().message, HasSubstr("rename " + target.string()));
    EXPECT_EQ(readFile(target / "inside"), "kept");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"taken"});
}

TEST(AtomicFileTest, AMissingFolderIsAnErrorNamingTheFile)
{
    testsupport::TemporaryFolder folder;
    auto written = writeFileAtomically(folder.path() / "absent" / "file", "bytes");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().reason, "file_error");
    // The temporary file sits beside its target, with a dot in front and .tmp behind: "file"
    // becomes ".file.tmp". Opening it is the step that fails when the folder is missing.
    EXPECT_THAT(written.error().message, HasSubstr("open " + (folder.path() / "absent" / ".file.tmp").string()));
    EXPECT_THAT(written.error().message, HasSubstr("No such file or directory"));
}
