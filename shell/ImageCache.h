#pragma once

// ImageCache: Qt copies of kit images, made once per image rather than once per frame.
//
// Entries are keyed by the kit image and dropped when that image is gone (the cache holds
// it weakly), so a screen that swaps photos does not keep the old ones alive.

#include "kit/Image.h"

#include <QImage>

#include <map>
#include <memory>

namespace shell {

class ImageCache {
public:
    const QImage& get(const kit::ImagePtr& image);

private:
    struct Entry {
        std::weak_ptr<const kit::Image> source;
        QImage copy;
    };
    void dropExpired();

    std::map<const kit::Image*, Entry> m_entries;
};

}
