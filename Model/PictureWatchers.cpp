#include "Model/PictureWatchers.h"

void PictureWatchers::add(std::weak_ptr<const void> owner, std::function<void()> arrived)
{
    std::erase_if(m_watchers, [](const Watcher& watcher) { return watcher.owner.expired(); });
    m_watchers.push_back({std::move(owner), std::move(arrived)});
}

void PictureWatchers::notify()
{
    std::erase_if(m_watchers, [](const Watcher& watcher) { return watcher.owner.expired(); });
    // A watcher may add another while it is told (a row drawn again watches its value).
    auto told = m_watchers;
    for (const auto& watcher : told) {
        if (!watcher.owner.expired())
            watcher.arrived();
    }
}
