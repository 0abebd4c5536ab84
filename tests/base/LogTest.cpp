// The diagnostic log writes one line a record, a message of several lines included; in
// the JSON lines format every line is an object that parses, whatever bytes the message
// held; a burst of repeated lines is one line and its count.

#include "base/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using ::testing::ElementsAre;
using ::testing::MatchesRegex;

namespace {

// The text format again when a test ends, as every other test expects.
class JsonLines {
public:
    // The format is set for the whole process, so it would carry over into later tests. Restoring
    // it in the destructor also covers a test that an ASSERT ends early.
    JsonLines() { base::setLogFormat(base::LogFormat::jsonLines); }
    ~JsonLines() { base::setLogFormat(base::LogFormat::text); }
};

}

TEST(LogTest, AMessageOfSeveralLinesIsWrittenAsOne)
{
    // A line break and the blanks around it become one space, while blanks within a line stay:
    // "ERROR:  duplicate key\r\nDETAIL:" keeps its two spaces after the colon and gets one for the
    // break. Breaks and blanks at the end are dropped.
    struct Case {
        const char* message;
        const char* written;
    } cases[] = {
        {"server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n\tbefore "
         "or while processing the request.\n",
            "server closed the connection unexpectedly This probably means the server terminated abnormally before or "
            "while processing the request."},
        {"ERROR:  duplicate key\r\nDETAIL:  Key (id)=(1) already exists.", "ERROR:  duplicate key DETAIL:  Key (id)=(1) already exists."},
        {"trailing blanks \t\n\n", "trailing blanks"},
        {"LOG_OFF", "LOG_OFF"},
    };
    base::LogCapture capture;
    for (const auto& scenario : cases)
        base::log(scenario.message);
    std::vector<std::string> expected;
    for (const auto& scenario : cases)
        expected.push_back(scenario.written);
    // Comparing the whole list also catches a message written as two lines, since every later
    // entry would shift.
    EXPECT_EQ(capture.lines(), expected);
}

TEST(LogTest, EachJsonLineParsesWithTheTimeAndTheMessageWhateverTheMessageHolds)
{
    // Bytes that are not valid UTF-8 are replaced one by one with U+FFFD, written here as
    // \xEF\xBF\xBD: the stray byte gives one, the cut two-byte sequence two and the three-byte
    // surrogate three. Valid text and control characters come back unchanged.
    struct Case {
        std::string message;
        std::string parsed;
    } cases[] = {
        {"zelvio-store: data in the \"SQLite\" database C:\\store", "zelvio-store: data in the \"SQLite\" database C:\\store"},
        {"a bell \a and an escape \x1b", "a bell \a and an escape \x1b"},
        {"Girona, Lleida, Tàrrega, 東京, 🎉", "Girona, Lleida, Tàrrega, 東京, 🎉"},
        {"a stray byte \xff, a cut sequence \xe2\x82 and a surrogate \xed\xa0\x80",
            "a stray byte \xEF\xBF\xBD, a cut sequence \xEF\xBF\xBD\xEF\xBF\xBD and a surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"two\nlines", "two lines"},
    };
    JsonLines json;
    base::LogCapture capture;
    for (const auto& scenario : cases)
        base::log(scenario.message);
    auto lines = capture.lines();
    // Stops here on a wrong count, because the loop uses the line's index to pick its case.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // With false as the last argument a bad line gives a discarded value instead of an
        // exception, so the failure can print the line.
        auto parsed = nlohmann::json::parse(lines[i], nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << lines[i];
        EXPECT_EQ(parsed.value("message", ""), cases[i].parsed) << lines[i];
        EXPECT_THAT(parsed.value("time", ""), MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z"));
    }
}

TEST(LogTest, ABurstOfRepeatedLinesIsOneLineAndItsCountOnceItIsOver)
{
    JsonLines json;
    base::LogCapture capture;
    // The first call is written at once and the other 999 are only counted, which gives the two
    // lines expected below.
    for (int request = 0; request < 1000; ++request)
        base::logRepeated("zelvio-store: PostgreSQL cannot be reached", "Connection refused\n");
    // Writes the pending count now instead of leaving it until the interval has passed.
    base::flushRepeated();
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    auto first = nlohmann::json::parse(lines[0]);
    auto summary = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(first["message"], "zelvio-store: PostgreSQL cannot be reached: Connection refused");
    // The field is left out of a line that stands for itself alone, so its presence marks a
    // summary.
    EXPECT_FALSE(first.contains("repeated"));
    EXPECT_EQ(summary["message"], "zelvio-store: PostgreSQL cannot be reached: Connection refused");
    EXPECT_EQ(summary["repeated"], 999);
}
