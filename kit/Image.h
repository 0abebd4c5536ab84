#pragma once

// Image: a decoded picture (8-bit RGBA pixels), shared and never changed once made.
//
//   base::Result<kit::ImagePtr> image = kit::Image::decode(bytes);   // JPEG or PNG
//   base::Result<std::vector<std::uint8_t>> jpeg = (*image)->jpegData(0.8);
//
// Quality runs from 0.0 (smallest file) to 1.0 (best picture), as on the phone platform.
// It maps linearly onto libjpeg's scale: 0.0 -> 1, 0.8 -> 80, 1.0 -> 100 (see jpegQuality);
// colour is subsampled 4:2:0, as phone cameras write their photos, unless asked otherwise.
//
// decode() sniffs the first bytes: FF D8 FF is JPEG, the PNG signature is PNG. Every PNG
// colour type and bit depth (palette, grey, 16-bit, transparency) becomes 8-bit RGBA; a JPEG
// is opaque, and turned upright as its EXIF orientation says (a camera held on its side
// writes its pixels sideways and says so in the tag, libexif reads it), as the platform
// shows it. jpegData lays transparent pixels on white: JPEG has no transparency. Empty, foreign, truncated or damaged bytes, and pictures past 50 megapixels,
// give an invalidArgument Error (reason "image_decode") whose message says what was wrong; never a crash.
//
// A picture shown smaller than it was taken need not be held at full size (a 12-megapixel
// photo takes 48 MB decoded): decode(bytes, shownAt) gives the smallest picture that still
// covers `shownAt` pixels in aspect fill (both sides at least the box's once scaled to
// fill it), keeping the aspect ratio, and never enlarges. A JPEG is decoded straight at
// the reduced size (libjpeg-turbo's scaled IDCT, steps of 1/8), so the full-size pixels
// never exist; a PNG is decoded and then averaged down by a whole factor.
//
//   auto thumbnail = kit::Image::decode(bytes, kit::Size{375, 220});

#include "kit/Color.h"
#include "kit/Geometry.h"
#include "base/Result.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kit {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

class Image {
public:
    // `rgba` holds width * height * 4 bytes, row by row from the top.
    Image(int width, int height, std::vector<std::uint8_t> rgba);

    // A picture of one colour; for tests and placeholders.
    static ImagePtr solid(int width, int height, Color color);

    // Decodes JPEG or PNG bytes. Anything else, or a damaged file, is an error.
    static base::Result<ImagePtr> decode(std::span<const std::uint8_t> bytes);
    // The same, no larger than needed to cover `shownAt` (pixels) in aspect fill.
    static base::Result<ImagePtr> decode(std::span<const std::uint8_t> bytes, Size shownAt);

    // Encodes as JPEG at `quality` (clamped to 0.0 ... 1.0; NaN counts as 0.0), its colour
    // at half resolution (4:2:0, as cameras write) or at full resolution (4:4:4: fine
    // coloured detail kept, a larger file). An image without pixels gives an
    // invalidArgument Error (reason "image_encode").
    enum class Chroma { halved, full };
    base::Result<std::vector<std::uint8_t>> jpegData(double quality, Chroma chroma = Chroma::halved) const;

    // `image` no longer on its longer side than `longestSide` pixels, the aspect ratio kept
    // (each pixel the mean of the ones it covers); `image` itself when it is not longer.
    static ImagePtr scaledToFit(const ImagePtr& image, int longestSide);

    // The libjpeg quality (1 ... 100) that jpegData uses for `quality`.
    static int jpegQuality(double quality);

    int width() const { return m_width; }
    int height() const { return m_height; }
    Size size() const { return {double(m_width), double(m_height)}; }
    const std::vector<std::uint8_t>& rgba() const { return m_rgba; }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_rgba;
};

}
