#pragma once

// NoticeClock: the time the notices by mail go by: when a change's notice falls due (10
// minutes after the first change it tells of) and which events are a day away. It is the
// wall clock, unless the service is started with a clock file (--notice-clock-file),
// whose text is the time in milliseconds since 1970: a test or a drill moves the notices'
// time by writing the file, and nothing waits for real minutes to pass.
//
//   NoticeClock clock;                                  // the wall clock
//   NoticeClock frozen("/tmp/clock");                   // "1767225600000"
//   auto now = clock.now();                             // milliseconds since 1970
//
// A clock file that cannot be read reads as the wall clock. Thread-safe.

#include <cstdint>
#include <filesystem>

namespace store::server::domain {

class NoticeClock {
public:
    explicit NoticeClock(std::filesystem::path file = {}) : m_file(std::move(file)) {}

    std::int64_t now() const;

private:
    std::filesystem::path m_file;
};

}
