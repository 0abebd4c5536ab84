#pragma once

// ImageCache: Qt copies of kit images at the size they are drawn, made once per image and
// size rather than once per frame.
//
//   const QImage& shown = images.get(image, QSize(64, 64));   // device pixels
//   painter.drawImage(target, shown);
//
// A copy is never larger than the kit image, and never larger than asked for: a photo
// drawn as a 64-point thumbnail costs 64 x 64 pixels here, not its full size, so a list
// of a hundred photos holds a hundred thumbnails. It is smoothly scaled, so the row is
// drawn sharp at the size it is shown.
//
// One copy per kit image, at the size it was last drawn (a new size replaces it), dropped
// when that image is gone (the cache holds it weakly), so a screen that swaps photos does
// not keep the old ones alive.

#include "kit/Image.h"

#include <QImage>
#include <QSize>

#include <map>
#include <memory>

namespace shell {

class ImageCache {
public:
    // `image` at `pixels` (clamped to the image's own size); an empty size means its own.
    const QImage& get(const kit::ImagePtr& image, QSize pixels = {});

    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::weak_ptr<const kit::Image> source;
        QImage copy;
    };
    void dropExpired();

    std::map<const kit::Image*, Entry> m_entries;
};

}
