#pragma once

// EventPages: a list of events read from the store a page at a time, so that a list
// reaches every record however many there are, and stays one consistent answer while
// other people add and delete events between its pages.
//
//   auto pages = EventPages::ofQuery(store, createdEventsQuery(userId));
//   pages->loadMore([](base::Result<std::vector<EventPtr>> added) { ... append, redraw ... });
//   if (!pages->isComplete()) ...   // a footer row says more is coming
//
// Each page asks for the records after the last one of the page before (the query's order
// ends with "objectId": RecordQuery::after), never for a count of records to skip, so a
// record added before the position or deleted meanwhile moves nothing else to another
// page: no event comes twice, none is skipped.
//
// ofQuery reads one query's answer; `keep` drops records a list does not show (the search
// keeps public events only). linkedBy reads the link records of a user (joins, shares),
// all of them, then the events they name by one "in" query in date order; an event named
// twice is one row, a link to a deleted event none.
//
// A page of which `keep` drops every record is followed by the next at once, so every
// loadMore that succeeds adds rows or ends the list. An answer arrives once, on the main
// thread; none arrives after the EventPages is gone. A failed page can be asked for again.

#include "Model/Event.h"
#include "base/Result.h"
#include "store/client/Record.h"
#include "store/client/RecordQuery.h"
#include "store/client/RecordStore.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EventPages : public std::enable_shared_from_this<EventPages> {
public:
    // As many records as one answer of the store holds by default: a list of up to that
    // many loads in one page, as it did before lists paged.
    static constexpr int pageSize = 100;

    using Keep = std::function<bool(const store::Record&)>;
    using PageCompletion = std::function<void(base::Result<std::vector<EventPtr>> added)>;

    // `query` ends its order with "objectId".
    static std::shared_ptr<EventPages> ofQuery(store::RecordStore& store, store::RecordQuery query, Keep keep = {});
    // The events that `userId`'s records of `linkClass` name in their "eventId".
    static std::shared_ptr<EventPages> linkedBy(store::RecordStore& store, std::string linkClass, std::string userId);

    // Every page has come: nothing is left to load.
    bool isComplete() const { return m_complete; }
    bool isLoading() const { return m_loading; }
    // Pages loaded so far.
    int pagesLoaded() const { return m_pagesLoaded; }

    // Loads the next page, unless one is on its way (the call is ignored) or the list is
    // complete (`done` gets an empty page at once, on the run loop).
    void loadMore(PageCompletion done);

private:
    EventPages(store::RecordStore& store, Keep keep);

    void loadLinks(PageCompletion done);
    void resolveLinks(const std::vector<store::RecordPtr>& links, PageCompletion done);
    void loadPage(PageCompletion done);
    void takePage(const std::vector<store::RecordPtr>& records, PageCompletion done);
    std::weak_ptr<EventPages> weak() { return weak_from_this(); }

    store::RecordStore& m_store;
    Keep m_keep;
    // The events' query, once known (for linkedBy, once the links are read).
    std::optional<store::RecordQuery> m_query;
    // linkedBy: the query of the user's link records.
    std::optional<store::RecordQuery> m_linkQuery;
    store::RecordPtr m_last;
    bool m_complete = false;
    bool m_loading = false;
    int m_pagesLoaded = 0;
};
