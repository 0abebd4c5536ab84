// Writing 10,000 event dates (medium date, short time) three ways:
//   bareIcuFormatterMadeOnce: one ICU formatter made up front (the baseline);
//   kitFormatterMadePerDate:  a kit::DateFormatter made for every date, as the app does;
//   icuFormatterMadePerDate:  a fresh ICU formatter for every date, what the cache saves.
// Each writes UTF-8 text, as the app needs. The "ratio" counters give each run's time over
// the baseline's (target for the kit: at most 1.2).

#include "kit/DateFormatter.h"
#include "kit/DeviceSettings.h"

#include <benchmark/benchmark.h>
#include <unicode/datefmt.h>
#include <unicode/timezone.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using TimePoint = kit::DateFormatter::TimePoint;
constexpr int eventCount = 10'000;
const char* const locale = "en_US";
const char* const timeZone = "Europe/Madrid";

const std::vector<TimePoint>& eventDates()
{
    static const std::vector<TimePoint> dates = [] {
        std::vector<TimePoint> result;
        TimePoint start = std::chrono::sys_days(std::chrono::year(2026) / 1 / 1);
        for (int i = 0; i < eventCount; ++i)
            result.push_back(start + std::chrono::minutes(i * 137));
        return result;
    }();
    return dates;
}

std::unique_ptr<icu::DateFormat> icuFormatter()
{
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, icu::Locale(locale)));
    format->adoptTimeZone(icu::TimeZone::createTimeZone(timeZone));
    return format;
}

std::string icuText(const icu::DateFormat& format, TimePoint when)
{
    icu::UnicodeString text;
    format.format(UDate(std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count()), text);
    std::string utf8;
    return text.toUTF8String(utf8);
}

double baselineSeconds = 0;

template<typename Body>
double secondsPerRun(benchmark::State& state, Body body)
{
    auto start = std::chrono::steady_clock::now();
    std::int64_t runs = 0;
    for (auto _ : state) {
        body();
        ++runs;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(runs);
}

void reportRatio(benchmark::State& state, double seconds, const char* label)
{
    if (baselineSeconds > 0)
        state.counters["ratio"] = seconds / baselineSeconds;
    state.SetLabel(label);
}

void bareIcuFormatterMadeOnce(benchmark::State& state)
{
    auto format = icuFormatter();
    baselineSeconds = secondsPerRun(state, [&] {
        for (TimePoint when : eventDates())
            benchmark::DoNotOptimize(icuText(*format, when));
    });
}

void kitFormatterMadePerDate(benchmark::State& state)
{
    (void)kit::DeviceSettings::setLocale(locale);
    (void)kit::DeviceSettings::setTimeZone(timeZone);
    double seconds = secondsPerRun(state, [&] {
        for (TimePoint when : eventDates()) {
            kit::DateFormatter formatter(kit::DateFormatter::Style::mediumStyle, kit::DateFormatter::Style::shortStyle);
            benchmark::DoNotOptimize(formatter.string(when));
        }
    });
    reportRatio(state, seconds, "ratio = kit per date / bare ICU once, target <= 1.2");
}

void icuFormatterMadePerDate(benchmark::State& state)
{
    double seconds = secondsPerRun(state, [&] {
        for (TimePoint when : eventDates())
            benchmark::DoNotOptimize(icuText(*icuFormatter(), when));
    });
    reportRatio(state, seconds, "ratio = ICU made per date / bare ICU once");
}

}

// The baseline runs first so that the others can report their ratio to it.
BENCHMARK(bareIcuFormatterMadeOnce)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(kitFormatterMadePerDate)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(icuFormatterMadePerDate)->Unit(benchmark::kMillisecond)->MinTime(1.0);
