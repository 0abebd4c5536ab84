#pragma once

// Completions for the list screens of my events and sharing, which answer every store
// failure the same way: the error's message goes to the diagnostic log and nothing else
// happens. The screen is held weakly; an answer that arrives after it is gone is dropped.
//
//   m_recordStore.findRecords(query, foundOrLogged(weakSelf(), [](Screen& screen, const auto& records) {
//       screen.addEvents(records);
//   }));
//   m_recordStore.deleteRecord(record, doneOrLogged(weakSelf(), [](Screen& screen) { ... }));

#include "base/Log.h"
#include "base/Result.h"

#include "store/client/RecordStore.h"

#include <memory>
#include <utility>
#include <vector>

template<typename Screen, typename Apply>
store::FindCompletion foundOrLogged(std::weak_ptr<Screen> screen, Apply apply)
{
    return [screen = std::move(screen), apply = std::move(apply)](base::Result<std::vector<store::RecordPtr>> found) {
        auto alive = screen.lock();
        if (!alive)
            return;
        if (!found) {
            base::log(found.error().message);
            return;
        }
        apply(*alive, *found);
    };
}

template<typename Screen, typename Apply>
store::DoneCompletion doneOrLogged(std::weak_ptr<Screen> screen, Apply apply)
{
    return [screen = std::move(screen), apply = std::move(apply)](base::Result<void> done) {
        auto alive = screen.lock();
        if (!alive)
            return;
        if (!done) {
            base::log(done.error().message);
            return;
        }
        apply(*alive);
    };
}
