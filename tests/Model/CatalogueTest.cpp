/*
 * Pins the category and town names that new Category and Location objects hold, together with
 * their order. Categories are compared with a list written out here, towns with a text file in the
 * source tree and a few chosen rows. Two helpers check the order and the Unicode form of the
 * names.
 */
#include "Model/Category.h"
#include "Model/Location.h"

#include "support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <fstream>

namespace {

// Code-point order of UTF-8 text is its byte order.
bool inCodePointOrder(const std::vector<std::string>& names)
{
    // is_sorted lets equal neighbours pass; in a sorted list duplicates are always neighbours, so
    // adjacent_find catches them. Together they demand strictly rising names.
    return std::is_sorted(names.begin(), names.end()) && std::adjacent_find(names.begin(), names.end()) == names.end();
}

bool isNfc(const std::string& text)
{
    // ICU functions do nothing when handed a status that already holds a failure, so it has to
    // start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    bool normalized = nfc->isNormalized(icu::UnicodeString::fromUTF8(text), status);
    return U_SUCCESS(status) && normalized;
}

TEST(CategoryTest, ANewCategoryHoldsTheNineteenNamesInCodePointOrder)
{
    Category category;
    // The names are stored data: each spelling, misspellings included, and their order.
    const std::vector<std::string> expected = {"Arts", "Autos", "Business", "Community", "Drink", "Education", "Food",
        "Healty", "Hobbies", "Holiday", "Home", "Music", "Other", "Shopping", "Social", "Spirituality", "Sports",
        "Technology", "Travel"};
    EXPECT_EQ(category.categories(), expected);
    // Fatal, so the loop doesn't ask for rows that aren't there.
    ASSERT_EQ(category.count(), 19u);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(category.at(i), expected[i]) << "row " << i;
    EXPECT_TRUE(inCodePointOrder(category.categories()));
}

TEST(CategoryTest, KeepsTheStoredSpellingHealtyAndNoOtherForm)
{
    Category category;
    const auto& names = category.categories();
    EXPECT_THAT(names, testing::Contains("Healty"));
    EXPECT_THAT(names, testing::Not(testing::Contains("Healthy")));
    EXPECT_EQ(names[7], "Healty");
}

TEST(LocationTest, ANewLocationHoldsTheTownsWithTarregaRightAfterTortosa)
{
    Location location;
    ASSERT_EQ(location.count(), 124u);
    struct Row { std::size_t row; const char* name; };
    // Rows count from 1, hence `row - 1`. The pairs show byte order at work: "à" starts with byte
    // 0xC3, above the "o" of Tortosa, and the capital "L" of Llavaneres (0x4C) comes before the
    // small "l" of "la" (0x6C).
    for (auto [row, name] : {Row{1, "Abrera"}, Row{113, "Tortosa"}, Row{114, "T\u00e0rrega"}, Row{124, "Vilassar de Mar"},
             Row{87, "Sant Andreu de Llavaneres"}, Row{88, "Sant Andreu de la Barca"}})
        EXPECT_EQ(location.at(row - 1), name) << "row " << row;
}

TEST(LocationTest, TownsAreInCodePointOrderAndPrecomposed)
{
    Location location;
    const auto& names = location.locations();
    EXPECT_TRUE(inCodePointOrder(names));
    for (const std::string& name : names)
        EXPECT_TRUE(isNfc(name)) << name;
    // The test's own check must tell a decomposed name apart.
    EXPECT_FALSE(isNfc("Ta\u0300rrega"));
}

TEST(LocationTest, TownsEqualTheCataloguesNameFile)
{
    std::ifstream file(testsupport::sourceDir() / "tests/Model/data/town-names.txt");
    ASSERT_TRUE(file) << "town-names.txt is missing";
    std::vector<std::string> expected;
    for (std::string line; std::getline(file, line);) {
        // Blank lines don't count as towns.
        if (!line.empty())
            expected.push_back(line);
    }
    EXPECT_EQ(Location().locations(), expected);
}

}
