#pragma once

// What the tests of the paged lists share: many events written as the new-event form
// writes them, a person scrolling a list to its end, and the titles expected.
//
//   auto ids = createManyEvents(*client, "Mine", 250);          // "Mine 000" ... "Mine 249"
//   auto count = scrollToTheEnd(table, 0, [&] { ... between pages ... });   // "250 events"
//   EXPECT_EQ(titlesOf(screen.events), numberedTitles("Mine", 0, 250));

#include "backend/EventOperations.h"
#include "backend/EventRecords.h"
#include "kit/Placemark.h"
#include "kit/Label.h"
#include "kit/RunLoop.h"
#include "kit/TableView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pagedtest {

using namespace std::chrono_literals;

inline std::string numberedTitle(const std::string& prefix, int number)
{
    char title[96];
    std::snprintf(title, sizeof title, "%s %03d", prefix.c_str(), number);
    return title;
}

// "<prefix> <from>" ... "<prefix> <to - 1>" but the numbers `without`.
inline std::vector<std::string> numberedTitles(const std::string& prefix, int from, int to, std::set<int> without = {})
{
    std::vector<std::string> titles;
    for (int i = from; i < to; ++i)
        if (!without.count(i))
            titles.push_back(numberedTitle(prefix, i));
    return titles;
}

// `count` events of `client`'s logged-in user, "<prefix> 000" first, a minute apart from
// `firstDay` days ahead, in "Plaça Major, Vic", category "Music", saved side by side;
// their ids in date order.
inline std::vector<std::string> createManyEvents(store::RecordStore& client, const std::string& prefix, int count,
    int firstDay = 10, Visibility visibility = Visibility::isPublic)
{
    auto start = std::chrono::floor<std::chrono::minutes>(std::chrono::system_clock::now()) + std::chrono::hours(24 * firstDay);
    kit::Placemark vic;
    vic.title = "Plaça Major, Vic";
    vic.coordinate = {41.93, 2.25};
    auto place = std::make_shared<const kit::Placemark>(vic);
    auto waiting = std::make_shared<int>(count);
    std::vector<store::RecordPtr> records;
    for (int i = 0; i < count; ++i) {
        EventDraft event{.title = numberedTitle(prefix, i), .description = "Many", .category = "Music", .place = place,
            .isPrivate = visibility == Visibility::isPrivate, .date = start + std::chrono::minutes(i), .photo = nullptr,
            .capacity = std::nullopt};
        records.push_back(newEventRecord(client, event));
        client.saveRecord(records.back(), [waiting](base::Result<void> saved) {
            EXPECT_TRUE(saved) << (saved ? "" : saved.error().message);
            --*waiting;
        });
    }
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return *waiting == 0; }, 60s));
    std::vector<std::string> ids;
    for (const auto& record : records)
        ids.push_back(record->objectId());
    return ids;
}

// Scrolls `section` of `table` down as a person does, to its last row each time, until
// that row says how many events the list holds; `betweenPages` runs each time a page has
// come. The text of that last row.
inline std::string scrollToTheEnd(kit::TableView& table, int section, const std::function<void()>& betweenPages)
{
    int rows = table.numberOfRows(section);
    for (int step = 0; step < 1000; ++step) {
        auto last = table.rectForRow({section, std::max(0, rows - 1)});
        table.scrollTo({0, last.origin.y + last.size.height - table.bounds().size.height});
        table.layoutIfNeeded();
        auto footer = table.cellForRow({section, rows - 1});
        auto* label = footer ? dynamic_cast<kit::Label*>(footer->viewWithIdentifier("pageFooterLabel")) : nullptr;
        if (label && label->text().find("Loading") == std::string::npos)
            return label->text();
        if (!kit::RunLoop::main().runUntil([&] { return table.numberOfRows(section) != rows; }, 20s))
            return "the next page never came";
        rows = table.numberOfRows(section);
        betweenPages();
    }
    return "the list never ended";
}

template<typename Events>
std::vector<std::string> titlesOf(const Events& events)
{
    std::vector<std::string> titles;
    for (const auto& event : events)
        titles.push_back(event->title());
    return titles;
}

}
