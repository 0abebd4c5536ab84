#include "shell/ImageCache.h"

#include "shell/QtConversions.h"

namespace shell {

namespace {

QSize clampedTo(QSize pixels, const kit::Image& image)
{
    QSize own(image.width(), image.height());
    if (pixels.isEmpty() || (pixels.width() >= own.width() && pixels.height() >= own.height()))
        return own;
    return pixels.boundedTo(own);
}

QImage copyAt(const kit::Image& image, QSize size)
{
    // Wrapped without a copy for as long as it takes to make the scaled one.
    QImage wrapped(image.rgba().data(), image.width(), image.height(), image.width() * 4, QImage::Format_RGBA8888);
    if (size == wrapped.size())
        return wrapped.copy();
    return wrapped.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}

const QImage& ImageCache::get(const kit::ImagePtr& image, QSize pixels)
{
    QSize size = clampedTo(pixels, *image);
    auto found = m_entries.find(image.get());
    // A freed image's address can be reused by a new one: trust an entry only while its
    // source is the very image asked for.
    if (found != m_entries.end() && found->second.source.lock() == image && found->second.copy.size() == size)
        return found->second.copy;
    dropExpired();
    auto& entry = m_entries[image.get()];
    entry.source = image;
    entry.copy = copyAt(*image, size);
    return entry.copy;
}

void ImageCache::dropExpired()
{
    std::erase_if(m_entries, [](const auto& item) { return item.second.source.expired(); });
}

}
