/*
 * Tests the include rules and the check on two kinds of tree. The project's own tree and README
 * must pass as they stand, and a few fixed demands are made on what that README allows. Small
 * trees written to a temporary folder then show which includes are reported, with the exact text,
 * and which tables are refused. The room cases mix the two: they hold a small tree against the
 * project's own README. In each of these the files are written first and the check reads them from
 * disk afterwards.
 */
#include "layering/IncludeCheck.h"
#include "layering/IncludeRules.h"

#include "support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

namespace fs = std::filesystem;

// Comparing whole texts lets a failed test print the same "file:line: what" a person would look
// for.
std::vector<std::string> textsOf(const std::vector<layering::Violation>& violations)
{
    std::vector<std::string> texts;
    for (const auto& violation : violations)
        texts.push_back(violation.text());
    return texts;
}

// A small tree of its own in a temporary folder: a README with a table of pieces and the
// files a case writes.
class FixtureTree {
public:
    // Ends in a newline and has no blank line after it, so a case can append a row and have it
    // read as part of this table. Each folder named here needs a file from the constructor, or the
    // table is refused.
    static constexpr const char* table = R"(| piece | folders | what it is | may include |
|---|---|---|---|
| base | `base/` | errors as values | nothing |
| kit | `kit/` | the platform | base |
| screens | `accounts/`, `events/` | one controller per screen | base, kit |
| assembly | `app/assembly/` | startup and navigation | base, kit, screens |
| store/server | `store/server/` | the store service | base |
| tests | `tests/` | tests | anything |
)";

    // Qt has two starts, which shows that a row may list several headers. They differ in how much
    // they catch: "<Q" takes every header with a capital Q, "<qt/" only those in that folder.
    static constexpr const char* libraries = R"(| library | headers | only in |
|---|---|---|
| libcurl | `<curl/` | kit |
| Qt | `<Q`, `<qt/` | assembly |
)";

    explicit FixtureTree(std::string rows = table)
    {
        // The words around the tables end one before the next begins. The last table stands under
        // another heading, so it shows that reading stops at the section's end.
        write("README.md", "# A tree\n\n## How the pieces fit\n\nSome words first.\n\n" + rows +
                               "\nThe table ends here.\n\n" + libraries + "\n## Settings\n\n| not | pieces |\n|---|---|\n| x | y |\n");
        // One file for every folder of the table, since pieceFrom wants each folder to exist. They
        // include nothing, so the bare tree has no violations and whatever a case finds comes from
        // the file it added.
        for (const char* file : {"base/Result.h", "kit/View.h", "kit/detail/Utf8.h", "accounts/Login.h",
                                 "events/Map.h", "app/assembly/Navigation.h", "store/server/Route.h", "tests/Probe.h"})
            write(file, "#pragma once\n");
    }

    // Replaces a file that is already there, which lets a case swap the README the constructor
    // wrote.
    void write(const fs::path& file, const std::string& text)
    {
        fs::create_directories((root() / file).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the check can read the text at once.
        std::ofstream(root() / file) << text;
    }

    const fs::path& root() const { return m_folder.path(); }

    // What the check finds in the tree; a failure when the table is refused.
    std::vector<std::string> violations()
    {
        auto rules = layering::IncludeRules::fromReadme(root());
        // EXPECT and a return by hand, because ASSERT_TRUE returns without a value and cannot
        // stand in a function that returns a vector. The text returned below also differs from
        // every expected list, an empty one included.
        EXPECT_TRUE(rules.ok()) << (rules ? "" : rules.error().message);
        if (!rules)
            return {"the table was refused"};
        return textsOf(layering::checkIncludes(root(), *rules));
    }

private:
    testsupport::TemporaryFolder m_folder;
};

}

// This is the test that guards the project itself. It fails when a file includes what its piece
// may not, and also when a new folder with sources has no row in the README; the printed texts
// name the file and line.
TEST(LayeringTest, EveryIncludeOfTheTreeRunsAsTheReadmeAllows)
{
    auto rules = layering::IncludeRules::fromReadme(testsupport::sourceDir());
    ASSERT_TRUE(rules.ok()) << rules.error().message;
    EXPECT_THAT(textsOf(layering::checkIncludes(testsupport::sourceDir(), *rules)), IsEmpty());
}

// The test above only compares the code with the README, so loosening a row would make it pass.
// This one holds the README's rows themselves to a fixed order.
TEST(LayeringTest, NoFloorOfTheAppMayIncludeAHigherOneNorTheServiceAnyOfOurPiecesButBaseAndItsVocabulary)
{
    auto rules = layering::IncludeRules::fromReadme(testsupport::sourceDir());
    ASSERT_TRUE(rules.ok()) << rules.error().message;
    auto pieceNamed = [&](const std::string& name) -> const layering::Piece& {
        const auto& pieces = rules->pieces();
        auto found = std::find_if(pieces.begin(), pieces.end(), [&](const auto& piece) { return piece.name == name; });
        EXPECT_NE(found, pieces.end()) << name;
        // An unknown name fails the test but does not end it: the first piece stands in, so that
        // there is a reference to return and the later checks still run.
        return found == pieces.end() ? pieces.front() : *found;
    };
    // Lowest first. The loops below take each floor with those after it, six pairs for four
    // floors, so a new floor has to be put in at its height.
    const std::vector<std::string> floors = {"toolkit", "screens", "layouts", "assembly"};
    for (std::size_t lower = 0; lower < floors.size(); ++lower) {
        for (std::size_t higher = lower + 1; higher < floors.size(); ++higher)
            EXPECT_FALSE(pieceNamed(floors[lower]).allows(pieceNamed(floors[higher])))
                << floors[lower] << " may include " << floors[higher];
    }
    // The service's rooms are pieces of their own; none of them may include a piece of ours
    // outside the service but these.
    const layering::Piece& service = pieceNamed("store/server");
    for (const auto& piece : rules->pieces()) {
        // The bare prefix takes in store/server itself as well as the rooms below it.
        if (!piece.name.starts_with("store/server"))
            continue;
        // Needs its own check: a piece that may include anything has an empty mayInclude, and the
        // loop below would pass without looking at a single name.
        EXPECT_FALSE(piece.mayIncludeAnything) << piece.name;
        for (const auto& name : piece.mayInclude)
            EXPECT_TRUE(name == "base" || name == "store/common" || name == "store/calendar" || name == "net"
                || name.starts_with("store/server/"))
                << piece.name << " may include " << name;
    }
    // The calendar files the app and the service both write stand on base alone.
    EXPECT_EQ(pieceNamed("store/calendar").mayInclude, std::set<std::string>{"base"});
    // Pointers are compared, not names: pieceOf and pieces() lead into the same vector, so equal
    // addresses mean the same row. The paths are only matched as text and need not exist. This one
    // stays with store/server, while the next goes to the longer folder of the records.
    EXPECT_EQ(rules->pieceOf("store/server/main.cpp"), &service);
    EXPECT_EQ(rules->pieceOf("store/server/records/RecordTable.h"), &pieceNamed("store/server/records"));
    // Two different top folders lead to one piece here, so the screens' row has to hold both.
    EXPECT_EQ(rules->pieceOf("events/mine/UsersViewController.h"), &pieceNamed("screens"));
    EXPECT_EQ(rules->pieceOf("app/menu/MenuTableViewController.h"), &pieceNamed("screens"));
}

// One file added to the fixture's tree and all that the check should then say.
struct IncludeCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* file;
    // The whole file, blank lines included, since the expected line numbers count them.
    const char* text;
    // Complete texts in the order of the check; an empty list means the include passes.
    std::vector<std::string> expected;
};

class LayeringCaseTest : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(LayeringCaseTest, TheCheckFindsWhatTheTableForbids)
{
    FixtureTree tree;
    tree.write(GetParam().file, GetParam().text);
    // Compares the whole list, so a violation too many fails a case just as a missing one does.
    EXPECT_EQ(tree.violations(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Includes, LayeringCaseTest,
    ::testing::Values(
        IncludeCase{"AScreenIncludingTheAssemblyIsNamedWithItsLine", "accounts/Login.cpp",
                    "#include \"accounts/Login.h\"\n\n#include \"app/assembly/Navigation.h\"\n",
                    {"accounts/Login.cpp:3: includes app/assembly/Navigation.h, but screens may not include assembly"}},
        IncludeCase{"TheKitIncludingAScreenIsCaught", "kit/detail/Utf8.cpp", "#include \"events/Map.h\"\n",
                    {"kit/detail/Utf8.cpp:1: includes events/Map.h, but kit may not include screens"}},
        IncludeCase{"IncludesDownwardsAndWithinAPiecePass", "app/assembly/Navigation.cpp",
                    "#include \"app/assembly/Navigation.h\"\n#include \"accounts/Login.h\"\n#include \"events/Map.h\"\n"
                    "#include \"kit/View.h\"\n#include \"base/Result.h\"\n#include <vector>\n",
                    {}},
        IncludeCase{"OnePieceSpreadOverTwoFoldersIncludesItselfFreely", "events/Map.cpp", "#include \"accounts/Login.h\"\n", {}},
        IncludeCase{"AHeaderBesideTheFileIsFoundThere", "kit/detail/Folding.cpp", "#include \"Utf8.h\"\n", {}},
        IncludeCase{"AClimbOutOfTheFolderIsFollowedToWhereItLeads", "store/server/Route.cpp",
                    "#include \"../../kit/View.h\"\n",
                    {"store/server/Route.cpp:1: includes kit/View.h, but store/server may not include kit"}},
        IncludeCase{"AnIncludeWrittenWithSpacesCounts", "base/Error.cpp", "  #  include   \"kit/View.h\"\n",
                    {"base/Error.cpp:1: includes kit/View.h, but base may not include kit"}},
        IncludeCase{"AnIncludeOfNoFileOfTheTreeIsCaught", "kit/Image.cpp", "#include \"png.h\"\n",
                    {"kit/Image.cpp:1: includes \"png.h\", which is no file of the tree"}},
        IncludeCase{"ALibrarysHeaderOutsideItsPiecesIsCaught", "accounts/Login.cpp",
                    "#include <vector>\n#include <curl/curl.h>\n#include <QWidget>\n",
                    {"accounts/Login.cpp:2: includes <curl/curl.h>, but only kit may include libcurl",
                     "accounts/Login.cpp:3: includes <QWidget>, but only assembly may include Qt"}},
        IncludeCase{"ALibrarysHeaderInItsPiecePasses", "kit/detail/Transfer.cpp", "#include <curl/curl.h>\n#include <queue>\n", {}},
        IncludeCase{"AFileOfNoPieceIsCaught", "tools/Check.cpp", "#include \"base/Result.h\"\n",
                    {"tools/Check.cpp: belongs to no piece of the README's table"}},
        IncludeCase{"TestsIncludeAnything", "tests/ScreenTest.cpp", "#include \"app/assembly/Navigation.h\"\n#include \"gone.h\"\n", {}},
        IncludeCase{"TheServiceFoldersAreOnePieceWithoutRowsOfTheirOwn", "store/server/http/Pipeline.cpp",
                    "#include \"store/server/Route.h\"\n#include \"kit/View.h\"\n",
                    {"store/server/http/Pipeline.cpp:2: includes kit/View.h, but store/server may not include kit"}}),
    [](const ::testing::TestParamInfo<IncludeCase>& row) { return std::string(row.param.name); });

// Neither out/ nor .hidden/ has a row in the table, so if the walk entered them their files would
// be reported as belonging to no piece.
TEST(LayeringTest, ABuildTreesFilesAreNotChecked)
{
    FixtureTree tree;
    // Empty is enough, because only the file's presence marks a build tree.
    tree.write("out/CMakeCache.txt", "");
    tree.write("out/kit/Generated.cpp", "#include \"app/assembly/Navigation.h\"\n");
    tree.write(".hidden/Scratch.cpp", "#include \"app/assembly/Navigation.h\"\n");
    EXPECT_THAT(tree.violations(), IsEmpty());
}

TEST(LayeringTest, RowsForTheServicesSubfoldersMakePiecesOfThem)
{
    std::string rows = FixtureTree::table;
    // Appended without a blank line, so the two rows still belong to the table of pieces. Their
    // folders do not exist yet; that is fine because the README is read only in violations(),
    // after the files below are written.
    rows += "| store/server/http | `store/server/http/` | the HTTP layer | base, store/server |\n"
            "| store/server/records | `store/server/records/` | the record store | base |\n";
    FixtureTree tree(rows);
    tree.write("store/server/records/Table.h", "#pragma once\n#include \"store/server/http/Request.h\"\n");
    tree.write("store/server/http/Request.h", "#pragma once\n#include \"store/server/records/Table.h\"\n");
    tree.write("store/server/http/Pipeline.cpp", "#include \"store/server/Route.h\"\n#include \"store/server/http/Request.h\"\n");
    EXPECT_THAT(tree.violations(),
                ElementsAre("store/server/http/Request.h:2: includes store/server/records/Table.h, but store/server/http "
                            "may not include store/server/records",
                            "store/server/records/Table.h:2: includes store/server/http/Request.h, but "
                            "store/server/records may not include store/server/http"));
}

// An include between two rooms of the service, held against the README's own table: the
// order the rooms' CMake targets keep is the table's too, so a wrong include is named
// even where the compiler would find the header by another way.
struct RoomCase {
    const char* name;
    const char* file;
    const char* include;   // "store/server/.../X.h" or "<library.h>"
    // Empty when the README lets the two rooms meet.
    std::vector<std::string> expected;
};

class ServiceRoomTest : public ::testing::TestWithParam<RoomCase> {};

// The rules do not keep the root they were read for, so they can be held against another tree.
// That tree also contains the fixture's own files, so the project's README must have a piece for
// each of their folders; otherwise every case would report them too.
TEST_P(ServiceRoomTest, TheReadmesTableKeepsTheServicesRoomsInTheirOrder)
{
    auto rules = layering::IncludeRules::fromReadme(testsupport::sourceDir());
    ASSERT_TRUE(rules.ok()) << rules.error().message;
    FixtureTree tree;
    std::string include = GetParam().include;
    // A library's header is judged by its text alone, so no such file has to be written.
    if (include.front() == '<')
        tree.write(GetParam().file, "#include " + include + "\n");
    else {
        tree.write(include, "#pragma once\n");
        tree.write(GetParam().file, "#include \"" + include + "\"\n");
    }
    EXPECT_EQ(textsOf(layering::checkIncludes(tree.root(), *rules)), GetParam().expected);
}

// The first cases are forbidden and the last three are allowed, so the table can become neither
// looser nor stricter in these places unnoticed. The two engines are tried in both directions,
// because a row permits one direction only. For <sqlite3.h> in the records' folder the text names
// the one room allowed to include it, so adding a room to that library's row changes the expected
// text. The last case goes down from store/server to a room of its own, which needs a permission
// like any other: the longer folder makes that room another piece.
INSTANTIATE_TEST_SUITE_P(
    Rooms, ServiceRoomTest,
    ::testing::Values(
        RoomCase{"OneEngineIncludingTheOther", "store/server/sqlite/SqliteStorage.cpp",
                 "store/server/postgresql/PostgresPool.h",
                 {"store/server/sqlite/SqliteStorage.cpp:1: includes store/server/postgresql/PostgresPool.h, but "
                  "store/server/sqlite may not include store/server/postgresql"}},
        RoomCase{"TheOtherEngineIncludingTheFirst", "store/server/postgresql/PostgresStorage.cpp",
                 "store/server/sqlite/SqliteDatabase.h",
                 {"store/server/postgresql/PostgresStorage.cpp:1: includes store/server/sqlite/SqliteDatabase.h, but "
                  "store/server/postgresql may not include store/server/sqlite"}},
        RoomCase{"TheRecordRulesIncludingAnEngine", "store/server/records/RecordTable.cpp",
                 "store/server/sqlite/SqliteRecordDialect.h",
                 {"store/server/records/RecordTable.cpp:1: includes store/server/sqlite/SqliteRecordDialect.h, but "
                  "store/server/records may not include store/server/sqlite"}},
        RoomCase{"TheEngineSeamIncludingTheRecords", "store/server/database/Migration.cpp",
                 "store/server/records/RecordTable.h",
                 {"store/server/database/Migration.cpp:1: includes store/server/records/RecordTable.h, but "
                  "store/server/database may not include store/server/records"}},
        RoomCase{"TheHttpLayerIncludingTheEngineSeam", "store/server/http/RequestPipeline.cpp",
                 "store/server/database/Database.h",
                 {"store/server/http/RequestPipeline.cpp:1: includes store/server/database/Database.h, but "
                  "store/server/http may not include store/server/database"}},
        RoomCase{"TheRecordsIncludingTheAccounts", "store/server/records/AccessRules.cpp",
                 "store/server/accounts/Sessions.h",
                 {"store/server/records/AccessRules.cpp:1: includes store/server/accounts/Sessions.h, but "
                  "store/server/records may not include store/server/accounts"}},
        RoomCase{"TheFilesIncludingTheRecords", "store/server/files/FileRoutes.cpp", "store/server/records/StoredRecord.h",
                 {"store/server/files/FileRoutes.cpp:1: includes store/server/records/StoredRecord.h, but "
                  "store/server/files may not include store/server/records"}},
        RoomCase{"TheDomainIncludingTheStorage", "store/server/domain/EventRules.cpp", "store/server/storage/Storage.h",
                 {"store/server/domain/EventRules.cpp:1: includes store/server/storage/Storage.h, but "
                  "store/server/domain may not include store/server/storage"}},
        RoomCase{"TheStorageIncludingTheServiceAssembled", "store/server/storage/StoreImport.cpp",
                 "store/server/StoreService.h",
                 {"store/server/storage/StoreImport.cpp:1: includes store/server/StoreService.h, but "
                  "store/server/storage may not include store/server"}},
        RoomCase{"TheRecordsIncludingSqlite", "store/server/records/ClassTables.cpp", "<sqlite3.h>",
                 {"store/server/records/ClassTables.cpp:1: includes <sqlite3.h>, but only store/server/sqlite may "
                  "include SQLite"}},
        RoomCase{"TheSqliteEngineIncludingLibpq", "store/server/sqlite/SqliteStorage.cpp", "<libpq-fe.h>",
                 {"store/server/sqlite/SqliteStorage.cpp:1: includes <libpq-fe.h>, but only store/server/postgresql "
                  "may include PostgreSQL"}},
        RoomCase{"AnEngineIncludingTheRoomsBelowIt", "store/server/postgresql/PostgresStorage.cpp",
                 "store/server/storage/Storage.h", {}},
        RoomCase{"TheAccountsIncludingTheRecords", "store/server/accounts/AccountStore.cpp",
                 "store/server/records/RecordTable.h", {}},
        RoomCase{"TheServiceAssembledIncludingAnEngine", "store/server/StorageEngines.cpp",
                 "store/server/sqlite/SqliteStorage.h", {}}),
    [](const ::testing::TestParamInfo<RoomCase>& row) { return std::string(row.param.name); });

// One flaw added to a table that is otherwise accepted.
struct TableCase {
    const char* name;
    // Goes straight after the last row, so it belongs to the table of pieces unless it begins with
    // a newline.
    const char* row;   // added to the fixture's table
    // Only a part of the message.
    const char* complaint;
};

class LayeringTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(LayeringTableTest, ABadTableIsRefusedSayingWhy)
{
    FixtureTree tree(std::string(FixtureTree::table) + GetParam().row);
    auto rules = layering::IncludeRules::fromReadme(tree.root());
    ASSERT_FALSE(rules.ok());
    EXPECT_THAT(rules.error().message, HasSubstr(GetParam().complaint));
}

// The order of the checks decides which complaint is seen. The second kit row also repeats the
// folder tests/, but a piece's name is compared before its folders, so the double name is
// reported. The folder "kit" is refused for its missing slash before anyone looks for it on disk.
// The library case begins with a newline, which ends the table of pieces; its table then stands
// before the fixture's own, and the first table of libraries is the one read. Its "store" is no
// piece, since names must match whole and the table has only "store/server".
INSTANTIATE_TEST_SUITE_P(
    Tables, LayeringTableTest,
    ::testing::Values(TableCase{"APieceNoRowNames", "| shell | `app/` | x | kit, sell |\n", "may include \"sell\", which no row names"},
                      TableCase{"AFolderTheTreeLacks", "| shell | `shell/` | x | kit |\n", "The folder `shell/` of shell is not in the tree"},
                      TableCase{"AFolderWithoutItsSlash", "| shell | `kit` | x | kit |\n", "must end in \"/\""},
                      TableCase{"APieceTwice", "| kit | `tests/` | x | base |\n", "The piece kit has two rows"},
                      TableCase{"AFolderInTwoRows", "| shell | `kit/` | x | base |\n", "The folder `kit/` is in two rows"},
                      TableCase{"ALibraryForAPieceNoRowNames", "\n| library | headers | only in |\n|---|---|---|\n| SQLite | `<sqlite3.h>` | store |\n",
                                "SQLite is only in \"store\", which no row names"}),
    [](const ::testing::TestParamInfo<TableCase>& row) { return std::string(row.param.name); });

TEST(LayeringTest, AReadmeWithoutTheSectionIsRefused)
{
    FixtureTree tree;
    // Overwrites the constructor's README; the folders stay, so the missing section is the only
    // thing wrong.
    tree.write("README.md", "# A tree\n\n## Settings\n");
    auto rules = layering::IncludeRules::fromReadme(tree.root());
    ASSERT_FALSE(rules.ok());
    // Only a part is compared because the message begins with the README's path, which lies in a
    // temporary folder.
    EXPECT_THAT(rules.error().message, HasSubstr("has no section \"## How the pieces fit\""));
}
