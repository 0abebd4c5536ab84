#include "shell/ImageCache.h"

#include "shell/QtConversions.h"

namespace shell {

const QImage& ImageCache::get(const kit::ImagePtr& image)
{
    auto found = m_entries.find(image.get());
    // A freed image's address can be reused by a new one: trust an entry only while its
    // source is the very image asked for.
    if (found != m_entries.end() && found->second.source.lock() == image)
        return found->second.copy;
    dropExpired();
    auto& entry = m_entries[image.get()];
    entry.source = image;
    entry.copy = toQImage(*image);
    return entry.copy;
}

void ImageCache::dropExpired()
{
    std::erase_if(m_entries, [](const auto& item) { return item.second.source.expired(); });
}

}
