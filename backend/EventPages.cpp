/*
 * Reads events page by page, from a query given at the start or from one built out of link
 * records. loadMore goes to loadPage once m_query exists, and otherwise through loadLinks and
 * resolveLinks, which build it. takePage filters and converts each answer and remembers where to
 * go on. m_loading lets one load run at a time, and m_complete marks the end.
 */
#include "backend/EventPages.h"

#include "backend/AllRecords.h"
#include "backend/RecordConversion.h"
#include "backend/Schema.h"
#include "base/Log.h"
#include "kit/RunLoop.h"

#include <algorithm>
#include <set>

EventPages::EventPages(store::RecordStore& store, Keep keep) : m_store(store), m_keep(std::move(keep)) {}

std::shared_ptr<EventPages> EventPages::ofQuery(store::RecordStore& store, store::RecordQuery query, Keep keep)
{
    std::shared_ptr<EventPages> pages(new EventPages(store, std::move(keep)));
    pages->m_query = std::move(query);
    return pages;
}

std::shared_ptr<EventPages> EventPages::linkedBy(store::RecordStore& store, std::string linkClass, std::string userId)
{
    std::shared_ptr<EventPages> pages(new EventPages(store, {}));
    pages->m_linkQuery = store::RecordQuery(std::move(linkClass)).equals(schema::key::userId, std::move(userId));
    return pages;
}

void EventPages::loadMore(PageCompletion done)
{
    // A call during a load is dropped and its completion does not run, so callers must not wait
    // for it.
    if (m_loading)
        return;
    if (m_complete) {
        // Posted rather than called directly, so that `done` runs from the run loop and not inside
        // loadMore.
        kit::RunLoop::main().post([done = std::move(done)] { done(std::vector<EventPtr>{}); });
        return;
    }
    m_loading = true;
    if (m_query)
        loadPage(std::move(done));
    else
        loadLinks(std::move(done));
}

void EventPages::loadLinks(PageCompletion done)
{
    findAllRecords(m_store, *m_linkQuery, [pages = weak(), done = std::move(done)](base::Result<std::vector<store::RecordPtr>> links) {
        // The request holds only a weak reference: when the pages are gone, the answer is dropped
        // without calling `done`.
        auto alive = pages.lock();
        if (!alive)
            return;
        if (!links) {
            // Cleared before `done` runs, so that the completion may itself call loadMore to try
            // again.
            alive->m_loading = false;
            done(links.error());
            return;
        }
        alive->resolveLinks(*links, std::move(done));
    });
}

void EventPages::resolveLinks(const std::vector<store::RecordPtr>& links, PageCompletion done)
{
    // One row per event, however many links name it.
    std::set<std::string> seen;
    std::vector<store::FieldValue> ids;
    for (const auto& link : links)
        if (auto eventId = link->text(schema::key::eventId); eventId && seen.insert(*eventId).second)
            ids.emplace_back(*eventId);
    if (ids.empty()) {
        m_complete = true;
        m_loading = false;
        done(std::vector<EventPtr>{});
        return;
    }
    if (ids.size() > store::QueryDescription::maximumInValues) {
        base::log("Only the first " + std::to_string(store::QueryDescription::maximumInValues) + " of "
                  + std::to_string(ids.size()) + " linked events are listed");
        ids.resize(store::QueryDescription::maximumInValues);
    }
    // Once this is set, loadMore goes straight to loadPage, so a retry after a failed page does
    // not read the links again.
    m_query = store::RecordQuery(schema::eventClass)
                  .in(schema::key::objectId, std::move(ids))
                  .ascendingBy(schema::key::date)
                  .ascendingBy(schema::key::objectId);
    loadPage(std::move(done));
}

void EventPages::loadPage(PageCompletion done)
{
    // One record more than a page tells whether another page follows.
    auto query = *m_query;
    query.limit(pageSize + 1);
    if (m_last)
        query.after(*m_last);
    m_store.findRecords(query, [pages = weak(), done = std::move(done)](base::Result<std::vector<store::RecordPtr>> records) {
        auto alive = pages.lock();
        if (!alive)
            return;
        if (!records) {
            alive->m_loading = false;
            done(records.error());
            return;
        }
        alive->takePage(*records, std::move(done));
    });
}

void EventPages::takePage(const std::vector<store::RecordPtr>& records, PageCompletion done)
{
    std::size_t taken = std::min(records.size(), std::size_t(pageSize));
    std::vector<EventPtr> added;
    for (std::size_t i = 0; i < taken; ++i) {
        if (m_keep && !m_keep(*records[i]))
            continue;
        if (auto event = eventFromRecord(*records[i], m_store))
            added.push_back(std::move(event));
    }
    // The place to go on from is the last record taken, even one the filter refused, so the next
    // page does not read it again.
    if (taken > 0)
        m_last = records[taken - 1];
    ++m_pagesLoaded;
    // If pageSize were 20, 21 records would mean more to come and 20 or fewer the end. The extra
    // record is left for the next page.
    m_complete = records.size() <= std::size_t(pageSize);
    // When filtering leaves nothing, the next page is fetched at once with m_loading still set, so
    // an empty answer means the end.
    if (added.empty() && !m_complete) {
        loadPage(std::move(done));
        return;
    }
    m_loading = false;
    done(std::move(added));
}
