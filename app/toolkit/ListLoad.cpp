/*
 * Tracks a list's loading by round number and turns that state into what stands behind the table's
 * rows. Answers change the state only while their round is current, and showStatus reads it
 * afterwards.
 */
#include "app/toolkit/ListLoad.h"

#include "app/toolkit/StatusPanel.h"

#include "kit/Localization.h"

ListLoad::Round ListLoad::begin()
{
    m_pending = 0;
    m_failure.reset();
    return ++m_round;
}

bool ListLoad::answered(Round round, const base::Error* failure)
{
    // Tested before anything changes: after begin moves the round from 3 to 4, a late answer of
    // round 3 must not lower round 4's count or leave its failure there.
    if (round != m_round)
        return false;
    if (m_pending > 0)
        --m_pending;
    if (failure && !m_failure)
        m_failure = *failure;
    return true;
}

void showStatus(kit::TableView& table, const ListLoad& load, std::size_t rows, const std::string& emptyText,
                std::function<void()> tryAgain)
{
    kit::Rect area(0, 0, table.bounds().width(), table.bounds().height());
    // The order decides: a failure wins even over existing rows, and rows win over loading, so
    // fetching more leaves them uncovered.
    if (load.hasFailed()) {
        const std::string& words = load.failure()->message;
        table.setBackgroundView(makeStatusPanel(area, words.empty() ? kit::localized("statusText", statusText::loadFailed) : words,
                                                kit::localized("statusText", statusText::tryAgain), std::move(tryAgain)));
    } else if (rows > 0) {
        table.setBackgroundView(nullptr);
    } else if (load.isLoading()) {
        table.setBackgroundView(makeStatusPanel(area, kit::localized("statusText", statusText::loading)));
    } else {
        table.setBackgroundView(makeStatusPanel(area, emptyText));
    }
}
