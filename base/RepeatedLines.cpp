/*
 * Decides when lines of a repeating kind are written, keeping for each kind the time of its last
 * written line, the count held back since then and the latest detail. note() takes an arriving
 * line, while due() and flush() release held counts without one. All three build the line through
 * summary(), which also restarts the count and the interval.
 */
#include "base/RepeatedLines.h"

namespace base {

std::string RepeatedLines::Line::text() const
{
    if (repeated == 0)
        return message;
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(over + std::chrono::milliseconds(500)).count();
    return message + " (" + std::to_string(repeated) + (repeated == 1 ? " time" : " times") + " in the last "
        + std::to_string(seconds) + " s)";
}

RepeatedLines::Line RepeatedLines::summary(const std::string& kind, Kind& state, Clock::time_point now)
{
    // Built before the resets below, which overwrite the count and time it reads.
    Line line{kind + ": " + state.lastDetail, state.counted, now - state.lastWritten};
    state.counted = 0;
    state.lastWritten = now;
    return line;
}

std::vector<RepeatedLines::Line> RepeatedLines::note(std::string_view kind, std::string_view detail, Clock::time_point now)
{
    auto found = m_kinds.find(kind);
    if (found == m_kinds.end()) {
        m_kinds.emplace(std::string(kind), Kind{now, 0, std::string(detail)});
        return {Line{std::string(kind) + ": " + std::string(detail)}};
    }
    auto& state = found->second;
    state.lastDetail = std::string(detail);
    bool dueNow = now - state.lastWritten >= m_every;
    // Nothing was held back, so the line goes out plain instead of as a summary of one.
    if (dueNow && state.counted == 0) {
        state.lastWritten = now;
        return {Line{found->first + ": " + state.lastDetail}};
    }
    // Counted before the summary is made, so the arriving line is included in its number.
    ++state.counted;
    if (!dueNow)
        return {};
    return {summary(found->first, state, now)};
}

std::vector<RepeatedLines::Line> RepeatedLines::due(Clock::time_point now)
{
    std::vector<Line> lines;
    for (auto& [kind, state] : m_kinds) {
        if (state.counted > 0 && now - state.lastWritten >= m_every)
            lines.push_back(summary(kind, state, now));
    }
    return lines;
}

std::vector<RepeatedLines::Line> RepeatedLines::flush(Clock::time_point now)
{
    std::vector<Line> lines;
    for (auto& [kind, state] : m_kinds) {
        if (state.counted > 0)
            lines.push_back(summary(kind, state, now));
    }
    // With its kind forgotten, the next such line is treated as a first one and written at once.
    m_kinds.clear();
    return lines;
}

}
