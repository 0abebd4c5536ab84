// The catalogues (translations/): the app's (Qt's .ts) and the store service's (gettext's
// .po). Every text the sources mark is in each of them, translated and finished, with the
// parts that vary (%1, %2, ...) kept; and nothing is there that the sources no longer
// show. lupdate, xgettext and msgmerge read the sources as scripts/update-translations.sh
// does, into copies of the committed catalogues; msgfmt checks the store's.

#include "shell/support/Catalogues.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <regex>
#include <set>
#include <tuple>

namespace {

// Holds the committed catalogues to three measures: their own entries, msgfmt's verdict and what
// the sources yield when the update script runs. The app's catalogues are parsed and compared as
// sets of context and source text, the store's as whole files. The script works on copies in a
// temporary folder, leaving the committed files as the side to compare with. The tests run bash
// and msgfmt through the shell, so both must be on the path.
const std::vector<std::string> languages{"ca", "es"};

// The context is part of the key, so one text in two contexts counts as two messages. Translations
// are left out: two languages compare equal when they cover the same texts.
std::set<std::pair<std::string, std::string>> messagesOf(const std::vector<shelltest::CatalogueEntry>& entries)
{
    std::set<std::pair<std::string, std::string>> messages;
    for (const auto& entry : entries)
        messages.insert({entry.context, entry.source});
    return messages;
}

// Order is dropped but number is kept: "%2 of %1" matches "%1 of %2", while "%1 %1" does not match
// "%1". Only one digit is read, so "%12" counts as "%1".
std::multiset<std::string> placeholdersIn(const std::string& text)
{
    std::multiset<std::string> found;
    static const std::regex placeholder("%[1-9]");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), placeholder); match != std::sregex_iterator(); ++match)
        found.insert(match->str());
    return found;
}

TEST(CataloguesTest, EveryEntryOfEachCatalogueIsTranslatedFinishedAndKeepsItsPlaceholders)
{
    for (const std::string& language : languages) {
        auto entries = shelltest::readCatalogue(shelltest::cataloguePath(language));
        // Without a floor, a catalogue read as empty would pass the loop below with nothing
        // checked.
        ASSERT_GT(entries.size(), 100u) << language;
        for (const auto& entry : entries) {
            SCOPED_TRACE(language + " " + entry.context + ": " + entry.source);
            EXPECT_EQ(entry.type, "") << "unfinished, vanished or obsolete";
            EXPECT_FALSE(entry.translation.empty());
            EXPECT_EQ(placeholdersIn(entry.translation), placeholdersIn(entry.source));
        }
    }
    EXPECT_EQ(messagesOf(shelltest::readCatalogue(shelltest::cataloguePath("ca"))),
              messagesOf(shelltest::readCatalogue(shelltest::cataloguePath("es"))))
        << "both catalogues hold the same texts";
}

// With no folder this is the committed catalogue; with one, the file of the same name there.
std::filesystem::path storeCataloguePath(const std::string& language, const std::filesystem::path& folder = {})
{
    return (folder.empty() ? testsupport::sourceDir() / "translations" : folder) / ("zelvio-store_" + language + ".po");
}

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened reads
// as an empty string.
std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(CataloguesTest, TheStoresCataloguesAreWholeAndTranslatedAsMsgfmtChecksThem)
{
    for (const std::string& language : languages) {
        testsupport::TemporaryFolder output;
        auto report = output.path() / "report";
        // msgfmt writes its statistics to stderr, so that is what the report catches; the compiled
        // catalogue is thrown away.
        std::string command = "msgfmt --check --statistics -o /dev/null '" + storeCataloguePath(language).string() + "' 2> '"
            + report.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << fileText(report);
        std::string said = fileText(report);
        // The pattern must match the whole report. "120 translated messages." passes, but "118
        // translated messages, 2 untranslated messages." does not, since a comma follows where the
        // full stop is due.
        EXPECT_THAT(said, ::testing::MatchesRegex("[0-9]+ translated messages?\\.\n")) << language << ": nothing fuzzy or untranslated";
    }
}

TEST(CataloguesTest, TheCataloguesHoldEveryTextTheSourcesMarkAndNoOther)
{
    testsupport::TemporaryFolder copies;
    for (const std::string& language : languages) {
        std::filesystem::copy_file(shelltest::cataloguePath(language), shelltest::cataloguePath(language, copies.path()));
        std::filesystem::copy_file(storeCataloguePath(language), storeCataloguePath(language, copies.path()));
    }
    std::string command = "bash '" + (testsupport::sourceDir() / "scripts/update-translations.sh").string() + "' '"
        + copies.path().string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const std::string& language : languages) {
        auto committed = messagesOf(shelltest::readCatalogue(shelltest::cataloguePath(language)));
        auto fromSources = shelltest::readCatalogue(shelltest::cataloguePath(language, copies.path()));
        // An empty result would let the next loop pass without comparing anything.
        ASSERT_FALSE(fromSources.empty()) << language;
        for (const auto& entry : fromSources)
            EXPECT_TRUE(committed.count({entry.context, entry.source}))
                << language << ": the sources show \"" << entry.source << "\" (" << entry.context << "), missing from the catalogue";
        // The loop above looks for source texts the catalogue lacks; this is the other direction,
        // catalogue texts the sources have dropped.
        auto regenerated = messagesOf(fromSources);
        for (const auto& [context, source] : committed)
            EXPECT_TRUE(regenerated.count({context, source}))
                << language << ": \"" << source << "\" (" << context << ") is no longer in the sources";
        // The store's: msgmerge adds what the sources mark and drops what they no longer do.
        EXPECT_EQ(fileText(storeCataloguePath(language, copies.path())), fileText(storeCataloguePath(language)))
            << language << ": the store's catalogue is not what the sources make of it (scripts/update-translations.sh)";
    }
}

// The app translates a store refusal by the store's own words (store/client/detail/
// RefusalWords.cpp), so each of them must still be words the service says.
TEST(CataloguesTest, EveryStoreRefusalTheAppTranslatesIsOneTheServiceSays)
{
    // The service's .cpp files are joined into one string, so a refusal may be in any of them;
    // headers are not searched.
    std::string service;
    for (const auto& file : std::filesystem::recursive_directory_iterator(testsupport::sourceDir() / "store/server"))
        if (file.path().extension() == ".cpp")
            service += fileText(file.path());
    int refusals = 0;
    for (const auto& entry : shelltest::readCatalogue(shelltest::cataloguePath("ca"))) {
        if (entry.context != "storeRefusal")
            continue;
        ++refusals;
        // Rebuilds the text as C++ source spells it: Say "hi" becomes "Say \"hi\"". The outer
        // quotes demand the whole literal, so a refusal that is only part of a longer one does not
        // count, and it must be written in one piece.
        std::string literal = "\"" + std::regex_replace(entry.source, std::regex("\""), "\\\"") + "\"";
        EXPECT_NE(service.find(literal), std::string::npos) << "the service no longer says " << literal;
    }
    // Shows that the context name still matches entries; otherwise the loop would skip them all
    // and pass.
    EXPECT_GT(refusals, 10);
}

}

