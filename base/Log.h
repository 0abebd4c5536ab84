#pragma once

// The diagnostic log: the process's standard output, one line per entry.
//
//   base::log("LOG_OFF");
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

// Writes `line` and a newline to standard output. Safe from any thread; a line that
// contains newlines is written with them replaced by spaces, so one entry stays one line.
void log(std::string_view line);

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view line) const;

private:
    friend void log(std::string_view line);
    void append(std::string line);

    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    LogCapture* m_previous = nullptr;
};

}
