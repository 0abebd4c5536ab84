#pragma once

// The diagnostic log: the process's standard output, one line per entry.
//
//   base::log("LOG_OFF");
//
// A line that contains line breaks is written as one line: each break, with the spaces and
// tabs around it, becomes one space (a database's message of several lines stays one
// record). In the JSON lines format (setLogFormat, chosen once at start by a program's
// setting) each entry is one JSON object instead, for a machine that collects logs:
//
//   {"time":"2026-11-02T10:15:00.123Z","message":"zelvio-store: data in the SQLite database ..."}
//
// Lines of one kind that come again and again (a database out of reach, once for each
// request) go through logRepeated(), which writes the first at once and then, at most
// every five seconds, one line with how many came since (RepeatedLines.h):
//
//   base::logRepeated("zelvio-store: PostgreSQL cannot be reached", cause);
//   // zelvio-store: PostgreSQL cannot be reached: Connection refused
//   // zelvio-store: PostgreSQL cannot be reached: Connection refused (2714 times in the last 5 s)
//   // {"time":"...","message":"zelvio-store: PostgreSQL cannot be reached: ...","repeated":2714,"seconds":5}
//
// A count whose time has come is also written before the next line of any kind; a program
// that may fall silent calls logDueRepeated() now and then (every second) so that the
// count of an outage that just ended is not held back; flushRepeated() writes every count
// at once (call it when what repeated is over, as at the end).
//
// Tests read what was logged with a LogCapture, which also keeps the lines off stdout:
//
//   base::LogCapture capture;
//   ...
//   EXPECT_THAT(capture.lines(), Contains("LOG_OFF"));

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace base {

enum class LogFormat { text, jsonLines };

// For the whole process; call it before any thread logs. Text unless set.
void setLogFormat(LogFormat format);

// Writes `line` and a newline to standard output. Safe from any thread.
void log(std::string_view line);
// As log(), to standard error: a program's last words before it ends.
void logError(std::string_view line);

// One more line of `kind` (the fixed part, "zelvio-store: PostgreSQL cannot be reached")
// with its `detail` (the cause), summarised as above.
void logRepeated(std::string_view kind, std::string_view detail);
void logDueRepeated();
void flushRepeated();

// `line` as one line: line breaks and the blanks around them made one space, trailing
// blanks gone.
std::string oneLine(std::string_view line);

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Each line as it would have been written, in the format in force.
    std::vector<std::string> lines() const;
    bool contains(std::string_view line) const;

private:
    friend class LogWriter;
    void append(std::string line);

    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    LogCapture* m_previous = nullptr;
};

}
