/*
 * Formats log entries and writes them whole, under one process-wide mutex. log and logRepeated
 * first write the summaries that have come due and then hand in their own line, so a held count
 * appears ahead of newer lines; logError writes its line alone. LogWriter::write picks text or
 * JSON and sends the entry to the current LogCapture if there is one, otherwise to the stream.
 * LogWriter's own methods do not lock, so a caller takes the mutex first.
 */
#include "base/Log.h"

#include "base/RepeatedLines.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace base {

namespace {

using namespace std::chrono_literals;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isBreak(char c)
{
    return c == '\n' || c == '\r';
}

// The length of the UTF-8 sequence `text` starts with; 0 when it starts with none (a
// stray byte, an overlong form, a surrogate, past U+10FFFF).
std::size_t utf8Length(std::string_view text)
{
    // `text` must not be empty, as its first byte is read before the size is checked. The cast
    // matters where char is signed: 0xC3 would otherwise compare as negative.
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    auto lead = at(0);
    // C0 and C1 could only begin overlong forms, and F5 upward would pass U+10FFFF, so none of
    // them counts as a lead byte.
    std::size_t length = lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    if (length == 0 || text.size() < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((at(k) & 0xC0) != 0x80)
            return 0;
    }
    // Four lead bytes narrow what may follow: E0 80 and F0 80 would be overlong, ED A0 begins the
    // surrogates, and F4 90 would pass U+10FFFF.
    auto second = at(1);
    bool inRange = (lead != 0xE0 || second >= 0xA0) && (lead != 0xED || second < 0xA0) && (lead != 0xF0 || second >= 0x90)
        && (lead != 0xF4 || second < 0x90);
    return inRange ? length : 0;
}

// Escapes `text` for a JSON string; a byte that is no part of valid UTF-8 becomes U+FFFD,
// so that every line parses.
void appendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte == '"' || byte == '\\') {
                out += '\\';
                out += static_cast<char>(byte);
            } else if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out += escaped;
            } else {
                out += static_cast<char>(byte);
            }
            ++i;
            continue;
        }
        if (auto length = utf8Length(text.substr(i)); length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Only one byte is skipped, so a valid character right after a broken sequence
            // survives: C3 41 gives U+FFFD and then "A".
            out += "\\ufffd";
            ++i;
        }
    }
    out += '"';
}

std::string utcNow()
{
    auto now = std::chrono::system_clock::now();
    auto seconds = std::chrono::system_clock::to_time_t(now);
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
        utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(milliseconds));
    return text;
}

}

// The log's one state for the process: the format, the capture of a test, the counts of
// repeated lines, and the mutex that keeps whole lines apart.
class LogWriter {
public:
    static LogWriter& instance()
    {
        // Initialised once, on first use, even when several threads get here together.
        static LogWriter writer;
        return writer;
    }

    std::mutex mutex;
    LogFormat format = LogFormat::text;
    // Not owned: the LogCapture made last, or null while entries go to the streams.
    LogCapture* capture = nullptr;
    RepeatedLines repeated{5s};

    // Under the mutex.
    void write(std::FILE* stream, const RepeatedLines::Line& line)
    {
        auto entry = format == LogFormat::jsonLines ? json(line) : line.text();
        // A captured entry gets no newline and reaches neither stream, so logError's lines are
        // captured too.
        if (capture) {
            capture->append(std::move(entry));
            return;
        }
        entry += '\n';
        std::fwrite(entry.data(), 1, entry.size(), stream);
        // Flushed per entry, so that a line does not wait in the buffer when output goes to a pipe
        // or a file.
        std::fflush(stream);
    }

    void writeAll(const std::vector<RepeatedLines::Line>& lines)
    {
        for (const auto& line : lines)
            write(stdout, line);
    }

private:
    static std::string json(const RepeatedLines::Line& line)
    {
        std::string out = "{\"time\":\"" + utcNow() + "\",\"message\":";
        appendJsonString(out, line.message);
        if (line.repeated > 0) {
            // Adding 500 ms before the truncating cast rounds to the nearest second: 5.6 s gives
            // 6, 5.4 s gives 5.
            auto seconds = std::chrono::duration_cast<std::chrono::seconds>(line.over + 500ms).count();
            out += ",\"repeated\":" + std::to_string(line.repeated) + ",\"seconds\":" + std::to_string(seconds);
        }
        return out + "}";
    }
};

std::string oneLine(std::string_view line)
{
    std::string entry;
    entry.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!isBreak(line[i])) {
            entry += line[i];
            continue;
        }
        // Blanks already copied before the break are removed here and those after it are skipped
        // below, so "a", space, CR, LF, tab, "b" becomes "a b". A break at the very start still
        // leaves one space.
        while (!entry.empty() && isBlank(entry.back()))
            entry.pop_back();
        while (i + 1 < line.size() && (isBreak(line[i + 1]) || isBlank(line[i + 1])))
            ++i;
        entry += ' ';
    }
    while (!entry.empty() && (isBlank(entry.back())))
        entry.pop_back();
    return entry;
}

void setLogFormat(LogFormat format)
{
    auto& writer = LogWriter::instance();
    std::lock_guard lock(writer.mutex);
    writer.format = format;
}

void log(std::string_view line)
{
    auto& writer = LogWriter::instance();
    std::lock_guard lock(writer.mutex);
    writer.writeAll(writer.repeated.due(RepeatedLines::Clock::now()));
    writer.write(stdout, {oneLine(line)});
}

void logError(std::string_view line)
{
    auto& writer = LogWriter::instance();
    std::lock_guard lock(writer.mutex);
    writer.write(stderr, {oneLine(line)});
}

void logRepeated(std::string_view kind, std::string_view detail)
{
    auto& writer = LogWriter::instance();
    std::lock_guard lock(writer.mutex);
    auto now = RepeatedLines::Clock::now();
    writer.writeAll(writer.repeated.due(now));
    // If this kind's own count was due, the call above has just written it and restarted its
    // interval, so this line is held as the first of the next count.
    writer.writeAll(writer.repeated.note(kind, oneLine(detail), now));
}

void logDueRepeated()
{
    auto& writer = LogWriter::instance();
    std::lock_guard lock(writer.mutex);
    writer.writeAll(writer.repeated.due(RepeatedLines::Clock::now()));
}

void flushRepeated()
{
    auto& writer = LogWriter::instance();
    std::lock_guard lock(writer.mutex);
    writer.writeAll(writer.repeated.flush(RepeatedLines::Clock::now()));
}

LogCapture::LogCapture()
{
    auto& writer = LogWriter::instance();
    std::lock_guard lock(writer.mutex);
    // Captures nest: each remembers the one it displaces and puts it back when destroyed, so they
    // must go in the reverse order of their making.
    m_previous = writer.capture;
    writer.capture = this;
}

LogCapture::~LogCapture()
{
    auto& writer = LogWriter::instance();
    std::lock_guard lock(writer.mutex);
    writer.capture = m_previous;
}

void LogCapture::append(std::string line)
{
    // A mutex of its own, because lines() and contains() read m_lines without holding the
    // writer's. It is taken inside the writer's lock, so code holding it must not log.
    std::lock_guard lock(m_mutex);
    m_lines.push_back(std::move(line));
}

std::vector<std::string> LogCapture::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

bool LogCapture::contains(std::string_view line) const
{
    std::lock_guard lock(m_mutex);
    return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
}

}
