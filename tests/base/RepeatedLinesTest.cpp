// What the log writes of lines that come again and again: the first at once, then one
// line with the count each time the interval has passed, another kind unhindered, a kind
// that fell quiet written at once again, and what is left written when it is over.

#include "base/RepeatedLines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using base::RepeatedLines;
using ::testing::ElementsAreArray;

namespace {

std::vector<std::string> texts(const std::vector<RepeatedLines::Line>& lines)
{
    std::vector<std::string> written;
    for (const auto& line : lines)
        written.push_back(line.text());
    return written;
}

}

TEST(RepeatedLinesTest, AKindIsWrittenOnceThenCountedEveryFiveSeconds)
{
    enum class Step { note, due, flush };
    struct Case {
        std::chrono::milliseconds at;
        Step step;
        const char* kind;
        const char* detail;
        std::vector<std::string> written;
    } cases[] = {
        {0ms, Step::note, "PostgreSQL cannot be reached", "Connection refused", {"PostgreSQL cannot be reached: Connection refused"}},
        {1000ms, Step::note, "PostgreSQL cannot be reached", "Connection refused", {}},
        {1500ms, Step::note, "internal error in /login", "database_error: gone", {"internal error in /login: database_error: gone"}},
        {3000ms, Step::note, "PostgreSQL cannot be reached", "No such file or directory", {}},
        {4999ms, Step::due, "", "", {}},
        {5000ms, Step::note, "PostgreSQL cannot be reached", "No such file or directory",
            {"PostgreSQL cannot be reached: No such file or directory (3 times in the last 5 s)"}},
        {6000ms, Step::due, "", "", {}},
        // Quiet for longer than the interval: written at once again, as a new outage.
        {12000ms, Step::note, "PostgreSQL cannot be reached", "Connection refused", {"PostgreSQL cannot be reached: Connection refused"}},
        {13000ms, Step::note, "PostgreSQL cannot be reached", "Connection refused", {}},
        {13500ms, Step::note, "internal error in /login", "database_error: gone", {"internal error in /login: database_error: gone"}},
        {14000ms, Step::note, "internal error in /login", "database_error: gone", {}},
        {20000ms, Step::due, "", "", {"PostgreSQL cannot be reached: Connection refused (1 time in the last 8 s)",
            "internal error in /login: database_error: gone (1 time in the last 7 s)"}},
        {21000ms, Step::note, "PostgreSQL cannot be reached", "Connection refused", {}},
        {22000ms, Step::flush, "", "", {"PostgreSQL cannot be reached: Connection refused (1 time in the last 2 s)"}},
        // After a flush every kind starts afresh.
        {22100ms, Step::note, "PostgreSQL cannot be reached", "Connection refused", {"PostgreSQL cannot be reached: Connection refused"}},
    };
    RepeatedLines repeated(5s);
    auto start = RepeatedLines::Clock::now();
    for (const auto& step : cases) {
        auto now = start + step.at;
        auto lines = step.step == Step::note ? repeated.note(step.kind, step.detail, now)
            : step.step == Step::due         ? repeated.due(now)
                                             : repeated.flush(now);
        EXPECT_THAT(texts(lines), ElementsAreArray(step.written)) << "at " << step.at.count() << " ms";
    }
}
