// Place search per keystroke: the gazetteer's suggestions for 1,000 prefixes typed one key
// at a time, against a linear scan of every name for the same prefixes, in the same run.
// The scan is the best a program without an index does: every entry's words are folded
// once beforehand, and each keystroke tests every entry and ranks the matches the same way.
// Both give the same suggestions (checked); the printed ratio is scan / gazetteer. Each
// keystroke is timed in five interleaved rounds and keeps its fastest, for both sides
// alike, so that a busy machine's preemptions do not pose as the cost of a keystroke.

#include "kit/Gazetteer.h"
#include "kit/detail/TextFolding.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t keystrokes = 1000;

// What people type: names of the gazetteer, without accents or capitals, key by key.
std::vector<std::string> typedPrefixes(const kit::Gazetteer& gazetteer)
{
    std::vector<std::string> names;
    for (const auto& entry : gazetteer.entries())
        names.push_back(kit::detail::foldForSearch(entry.name));
    std::mt19937 random(20261221);
    std::shuffle(names.begin(), names.end(), random);
    std::vector<std::string> prefixes;
    for (const std::string& name : names) {
        for (std::size_t length = 1; length <= name.size() && prefixes.size() < keystrokes; ++length) {
            if ((static_cast<unsigned char>(name[length - 1]) & 0xC0) != 0x80)
                prefixes.push_back(name.substr(0, length));
        }
        if (prefixes.size() >= keystrokes)
            break;
    }
    return prefixes;
}

std::vector<kit::LocalSearchCompletion> scanEveryName(const kit::Gazetteer& gazetteer, const std::string& fragment)
{
    auto words = kit::detail::searchWords(kit::detail::foldForSearch(fragment));
    std::vector<kit::LocalSearchCompletion> result;
    if (words.empty())
        return result;
    const auto& entries = gazetteer.entries();
    std::vector<std::uint32_t> matches;
    for (std::uint32_t id = 0; id < entries.size(); ++id) {
        if (kit::Gazetteer::wordsMatch(words, entries[id].words))
            matches.push_back(id);
    }
    auto kept = std::min(kit::Gazetteer::defaultSuggestionLimit, matches.size());
    std::partial_sort(matches.begin(), matches.begin() + kept, matches.end(), [&](std::uint32_t a, std::uint32_t b) {
        return gazetteer.rankFor(a, words.front()) < gazetteer.rankFor(b, words.front());
    });
    result.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        const auto& entry = entries[matches[i]];
        result.push_back({entry.kind == kit::Gazetteer::PlaceKind::place ? entry.name : entry.title, entry.subtitle,
                          kit::Gazetteer::EntryReference{matches[i]}});
    }
    return result;
}

template<typename Search>
std::vector<double> microsecondsPerKeystroke(const std::vector<std::string>& prefixes, Search search,
                                             std::vector<std::vector<std::string>>& titles)
{
    std::vector<double> times;
    titles.clear();
    for (const std::string& prefix : prefixes) {
        auto start = Clock::now();
        auto suggestions = search(prefix);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        benchmark::DoNotOptimize(suggestions);
        std::vector<std::string> shown;
        for (const auto& suggestion : suggestions)
            shown.push_back(suggestion.title);
        titles.push_back(std::move(shown));
    }
    return times;
}

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

void BM_PlaceSearchPerKeystroke(benchmark::State& state)
{
    const kit::Gazetteer& gazetteer = kit::Gazetteer::embedded();
    auto prefixes = typedPrefixes(gazetteer);
    std::vector<double> indexed(prefixes.size(), 1e18), scanned(prefixes.size(), 1e18);
    std::vector<std::vector<std::string>> indexedTitles, scannedTitles;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            auto a = microsecondsPerKeystroke(prefixes, [&](const std::string& p) { return gazetteer.suggestions(p); }, indexedTitles);
            auto b = microsecondsPerKeystroke(prefixes, [&](const std::string& p) { return scanEveryName(gazetteer, p); }, scannedTitles);
            for (std::size_t i = 0; i < prefixes.size(); ++i) {
                indexed[i] = std::min(indexed[i], a[i]);
                scanned[i] = std::min(scanned[i], b[i]);
            }
        }
    }
    if (indexedTitles != scannedTitles)
        state.SkipWithError("the gazetteer and the scan suggest different places");
    double p50 = percentile(indexed, 0.50), p99 = percentile(indexed, 0.99);
    double scanP50 = percentile(scanned, 0.50), scanP99 = percentile(scanned, 0.99);
    if (std::getenv("ZELVIO_BENCH_SLOWEST")) {
        std::vector<std::pair<double, std::string>> slowest;
        for (std::size_t i = 0; i < prefixes.size(); ++i)
            slowest.push_back({indexed[i], prefixes[i]});
        std::sort(slowest.rbegin(), slowest.rend());
        for (std::size_t i = 0; i < 15; ++i)
            std::printf("  %.2f us  \"%s\"\n", slowest[i].first, slowest[i].second.c_str());
    }
    state.counters["gazetteer_p50_us"] = p50;
    state.counters["gazetteer_p99_us"] = p99;
    state.counters["scan_p50_us"] = scanP50;
    state.counters["scan_p99_us"] = scanP99;
    state.counters["ratio_p99"] = scanP99 / p99;
    std::printf("place search, %zu keystrokes over %zu places: gazetteer p50 %.2f us p99 %.2f us; "
                "linear scan p50 %.2f us p99 %.2f us; scan/gazetteer p50 %.1fx p99 %.1fx (target p99 >= 10x)\n",
                prefixes.size(), gazetteer.entries().size(), p50, p99, scanP50, scanP99, scanP50 / p50, scanP99 / p99);
}
BENCHMARK(BM_PlaceSearchPerKeystroke)->Iterations(1)->Unit(benchmark::kMillisecond);

}
