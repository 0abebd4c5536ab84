// The places field's text as a capacity: digits from 1 to 100,000, or nothing for no
// limit; everything else refused with the same sentence.

#include "backend/Capacity.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Sends one table of texts through capacityFromText and, for the rows that read, sends the result
// back through capacityText. Each row gives the text, whether it reads and the capacity expected,
// so a new rule needs only a new row.
struct CapacityCase {
    std::string text;
    std::optional<int> capacity;   // for a text that reads
    bool reads;
};

TEST(CapacityTest, OnlyAWholeNumberFromOneTo100000ReadsAsTheMostPeopleWhoMayGo)
{
    const CapacityCase cases[] = {
        {"", std::nullopt, true},
        {"1", 1, true},
        {"20", 20, true},
        {"007", 7, true},
        {"100000", 100000, true},
        {"0", std::nullopt, false},
        {"000", std::nullopt, false},
        {"-3", std::nullopt, false},
        {"100001", std::nullopt, false},
        {"99999999999999999999", std::nullopt, false},
        {"1.5", std::nullopt, false},
        {"1e3", std::nullopt, false},
        {"ten", std::nullopt, false},
        {"12 people", std::nullopt, false},
        {" 12", std::nullopt, false},
        {"+5", std::nullopt, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("'" + row.text + "'");
        auto read = capacityFromText(row.text);
        ASSERT_EQ(bool(read), row.reads);
        if (read) {
            EXPECT_EQ(*read, row.capacity);
            // Compared with the plain digits of the number, not with the typed text: "007" reads
            // as 7 and comes back as "7". The empty text has no number to dereference and comes
            // back empty.
            EXPECT_EQ(capacityText(*read), row.text.empty() ? "" : std::to_string(*row.capacity));
        } else {
            EXPECT_EQ(read.error().message,
                "The number of places must be a whole number from 1 to 100,000. Leave it empty for no limit.");
        }
    }
}

}
