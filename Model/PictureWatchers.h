#pragma once

// PictureWatchers: who wants to hear that a shared value's picture has arrived, so that
// what shows the value (a list's row) is drawn again without any input. Each watcher
// lives as long as its owner (held weakly: a screen that is gone hears nothing, and its
// watcher is dropped). Main thread only.
//
//   event->watchImage(screen, [weak] { if (auto alive = weak.lock()) alive->redrawRowsOf(event); });

#include <functional>
#include <memory>
#include <vector>

class PictureWatchers {
public:
    void add(std::weak_ptr<const void> owner, std::function<void()> arrived);
    // Tells every watcher whose owner still lives.
    void notify();

private:
    struct Watcher {
        std::weak_ptr<const void> owner;
        std::function<void()> arrived;
    };
    std::vector<Watcher> m_watchers;
};
