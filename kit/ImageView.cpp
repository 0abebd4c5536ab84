/*
 * Holds a picture and works out where it lands in the view. Setters ask for a redraw only on a
 * real change; the frame stays as it is, and imageRect computes the placement from the current
 * bounds on each call.
 */
#include "kit/ImageView.h"

#include <algorithm>

namespace kit {

ImageView::ImageView(Rect frame) : View(frame) {}

// The base is built first, so it reads the size before the pointer is moved into m_image.
ImageView::ImageView(ImagePtr image)
    : View(image ? Rect({}, image->size()) : Rect())
    , m_image(std::move(image))
{
}

void ImageView::setImage(ImagePtr image)
{
    // Compares pointers, not pixels.
    if (image == m_image)
        return;
    m_image = std::move(image);
    setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode)
{
    if (mode == m_contentMode)
        return;
    m_contentMode = mode;
    setNeedsDisplay();
}

void ImageView::setTintColor(std::optional<Color> color)
{
    if (color == m_tintColor)
        return;
    m_tintColor = color;
    setNeedsDisplay();
}

Rect ImageView::imageRect() const
{
    // Also guards the divisions below against a zero side.
    if (!m_image || m_image->width() == 0 || m_image->height() == 0)
        return {};
    Size box = bounds().size;
    Size picture = m_image->size();
    Size drawn = picture;
    switch (m_contentMode) {
    case ContentMode::scaleToFill:
        return Rect({}, box);
    case ContentMode::scaleAspectFit:
    case ContentMode::scaleAspectFill: {
        double sx = box.width / picture.width;
        double sy = box.height / picture.height;
        // A 400 x 200 picture in a 100 x 100 box has ratios 0.25 and 0.5: fit draws 100 x 50 at
        // (0, 25), fill 200 x 100 at (-50, 0).
        double scale = m_contentMode == ContentMode::scaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        drawn = {picture.width * scale, picture.height * scale};
        break;
    }
    case ContentMode::center:
        break;
    }
    return Rect({(box.width - drawn.width) / 2, (box.height - drawn.height) / 2}, drawn);
}

Size ImageView::sizeThatFits(Size) const { return m_image ? m_image->size() : Size{}; }

}
