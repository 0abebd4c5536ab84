#pragma once

// ListLoad: where a list screen's loading stands, so that what the list shows in place of
// rows tells the truth: still loading, empty, or failed (never a failure shown as an empty
// list, never an old round's answer shown as the new one).
//
// A round of loading begins with begin() (the first load, or "Try again"); each request
// of it is counted with sent() and its answer with answered(round, ...), which says
// whether the answer still counts: an answer of an earlier round is stale, and the screen
// drops it. The first failure of a round is kept.
//
//   m_load.begin();
//   m_load.sent();
//   pages->loadMore(listAnswer(weakScreen(*this), m_load.round(), [](Screen& screen, auto& added) { ... }));
//
// listAnswer gives the completion of one such request for a screen that hands out its
// ListLoad as listLoad() and redraws what stands in place of its rows in
// showListStatus(): dropped once the screen is gone or the round is over; a failure's
// message written to the diagnostic log and kept by the round; else `apply(screen,
// value)`; then the status shown again.
//
// showStatus(table, load, rows, emptyText, tryAgain) puts the matching StatusPanel behind
// the table's rows: the failure's words and "Try again" (the screen shows no rows then);
// "Loading…" while nothing has come; `emptyText` once all came and there are no rows;
// nothing while there are rows.

#include "base/Error.h"
#include "base/Log.h"

#include "kit/TableView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class ListLoad {
public:
    using Round = std::uint64_t;

    Round begin();
    Round round() const { return m_round; }
    void sent() { ++m_pending; }
    // An answer of `round`, failed when `failure` is given; false when it is stale.
    bool answered(Round round, const base::Error* failure = nullptr);

    bool isLoading() const { return m_pending > 0; }
    const std::optional<base::Error>& failure() const { return m_failure; }
    bool hasFailed() const { return m_failure.has_value(); }

private:
    Round m_round = 0;
    int m_pending = 0;
    std::optional<base::Error> m_failure;
};

void showStatus(kit::TableView& table, const ListLoad& load, std::size_t rows, const std::string& emptyText,
                std::function<void()> tryAgain);

template<typename Screen, typename Apply>
auto listAnswer(std::weak_ptr<Screen> screen, ListLoad::Round round, Apply apply)
{
    return [screen = std::move(screen), round, apply = std::move(apply)](auto answer) {
        auto alive = screen.lock();
        if (!alive)
            return;
        if (!answer)
            base::log(answer.error().message);
        if (!alive->listLoad().answered(round, answer ? nullptr : &answer.error()))
            return;
        if (answer)
            apply(*alive, *answer);
        alive->showListStatus();
    };
}
