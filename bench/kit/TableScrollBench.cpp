// Scrolling a table from top to bottom: cells made, cells alive at most, and peak memory,
// for a 10,000-row table against a 100-row one in the same run. Cells are made only for
// the rows in view and reused, so the counts match and memory stays bounded by the rows
// on screen; the ratios printed at the end show it.

#include "kit/TableView.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

class Rows : public kit::TableViewDataSource {
public:
    explicit Rows(int count) : m_count(count) {}
    int numberOfRows(kit::TableView&, int) override { return m_count; }
    kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath path) override
    {
        auto cell = table.dequeueReusableCell("row", path);
        cell->textLabel()->setText("Event " + std::to_string(path.row));
        cell->detailTextLabel()->setText("15 Jun 2026, 20:00");
        return cell;
    }

private:
    int m_count;
};

struct ScrollStats {
    std::size_t created = 0;
    std::size_t maxAlive = 0;
    long peakRssKilobytes = 0;
};

long peakRssKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

ScrollStats scrollTopToBottom(int rows)
{
    Rows source(rows);
    kit::TableView table(kit::Rect(0, 0, 375, 667));
    std::vector<std::weak_ptr<kit::TableViewCell>> made;
    table.registerCell("row", [&](const std::string& identifier) {
        auto cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::subtitle, identifier);
        made.push_back(cell);
        return cell;
    });
    table.setDataSource(&source);

    ScrollStats stats;
    double end = table.contentSize().height;
    for (double y = 0; y <= end; y += 30) {   // a finger's worth per frame
        table.setContentOffset({0, y});
        std::size_t alive = std::size_t(std::count_if(made.begin(), made.end(), [](auto& w) { return !w.expired(); }));
        stats.maxAlive = std::max(stats.maxAlive, alive);
    }
    stats.created = made.size();
    stats.peakRssKilobytes = peakRssKilobytes();
    return stats;
}

void BM_ScrollTable(benchmark::State& state)
{
    int rows = int(state.range(0));
    ScrollStats stats;
    for (auto _ : state)
        stats = scrollTopToBottom(rows);
    state.counters["cellsCreated"] = double(stats.created);
    state.counters["maxCellsAlive"] = double(stats.maxAlive);
    state.SetItemsProcessed(state.iterations() * rows);
}

// The baseline in the same run: the 100-row table first, so that its peak memory is taken
// before the large table has run in this comparison.
void BM_ScrollTableLargeVersusSmall(benchmark::State& state)
{
    ScrollStats small;
    ScrollStats large;
    for (auto _ : state) {
        small = scrollTopToBottom(100);
        large = scrollTopToBottom(10000);
    }
    double created = double(large.created) / double(small.created);
    double alive = double(large.maxAlive) / double(small.maxAlive);
    double rss = double(large.peakRssKilobytes) / double(small.peakRssKilobytes);
    state.counters["createdRatio"] = created;
    state.counters["maxAliveRatio"] = alive;
    state.counters["peakRssRatio"] = rss;
    std::printf("table scroll, 10,000 rows vs 100 rows: cells created %zu vs %zu (x%.2f), "
                "max alive %zu vs %zu (x%.2f), peak RSS %ld KB vs %ld KB (x%.2f)\n",
        large.created, small.created, created, large.maxAlive, small.maxAlive, alive,
        large.peakRssKilobytes, small.peakRssKilobytes, rss);
}

BENCHMARK(BM_ScrollTable)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollTableLargeVersusSmall)->Iterations(1)->Unit(benchmark::kMillisecond);

}
