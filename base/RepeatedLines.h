#pragma once

// RepeatedLines: what the log writes of lines of one kind that come again and again, as a
// database out of reach gives one for every request: the first is written at once, those
// that follow are counted, and the count is written as one line when `every` has passed
// since the last line of that kind, then counted afresh. A kind quiet for `every` is
// written at once again. base::logRepeated() (Log.h) keeps one for the process, with
// `every` five seconds.
//
//   RepeatedLines repeated(5s);
//   repeated.note("PostgreSQL cannot be reached", "Connection refused", now);      // {the line}
//   repeated.note("PostgreSQL cannot be reached", "Connection refused", now + 1s); // {} (counted)
//   repeated.note("PostgreSQL cannot be reached", "Connection refused", now + 6s); // {"... (2 times ...)"}
//
// It keeps no clock of its own (the caller gives the time) and no lock (the log holds one).

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace base {

class RepeatedLines {
public:
    using Clock = std::chrono::steady_clock;

    // A line to write: `message` itself, or, when `repeated` > 0, a summary of that many
    // lines of its kind over the last `over` (`message` then the last of them).
    struct Line {
        std::string message;
        std::size_t repeated = 0;
        Clock::duration over{};

        // "kind: detail", and for a summary " (12 times in the last 5 s)".
        std::string text() const;
    };

    explicit RepeatedLines(Clock::duration every) : m_every(every) {}

    // One more line of `kind` ("zelvio-store: PostgreSQL cannot be reached") with its
    // `detail` (the cause): what to write now, maybe nothing.
    std::vector<Line> note(std::string_view kind, std::string_view detail, Clock::time_point now);
    // The counts whose time has come, when no line of their kind comes to bring them.
    std::vector<Line> due(Clock::time_point now);
    // Every count at once, and every kind forgotten: what repeated is over.
    std::vector<Line> flush(Clock::time_point now);

private:
    struct Kind {
        Clock::time_point lastWritten;
        std::size_t counted = 0;
        std::string lastDetail;
    };

    static Line summary(const std::string& kind, Kind& state, Clock::time_point now);

    Clock::duration m_every;
    std::map<std::string, Kind, std::less<>> m_kinds;
};

}
