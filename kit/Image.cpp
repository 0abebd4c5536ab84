#include "kit/Image.h"

#include <libexif/exif-data.h>
#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace kit {

namespace {

// A damaged header can claim any size; refuse before allocating rather than after.
constexpr std::uint64_t maxPixels = 50'000'000;

struct TurboJpegDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpegHandle = std::unique_ptr<void, TurboJpegDeleter>;

// The encoder's output comes from TurboJPEG's own allocator, so it has to go back through tjFree,
// not delete.
struct TurboJpegBufferDeleter {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};
using TurboJpegBuffer = std::unique_ptr<unsigned char, TurboJpegBufferDeleter>;

// png_image_free releases what begin_read allocated; it is safe to call more than once.
struct PngImageFree {
    // The pointer refers to a local png_image, so this releases only what libpng attached to it
    // and must not delete the struct itself.
    void operator()(png_image* image) const { png_image_free(image); }
};

base::Error decodeError(std::string detail)
{
    return {base::ErrorCode::invalidArgument, "image_decode", "The picture could not be read: " + detail + "."};
}

base::Error encodeError(std::string detail)
{
    return {base::ErrorCode::invalidArgument, "image_encode", "The picture could not be saved as JPEG: " + detail + "."};
}

bool startsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> magic)
{
    // The length is tested first so that equal cannot read past a short input: the two bytes FF D8
    // alone are no JPEG.
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

bool isJpeg(std::span<const std::uint8_t> bytes) { return startsWith(bytes, {0xFF, 0xD8, 0xFF}); }
bool isPng(std::span<const std::uint8_t> bytes) { return startsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}); }

bool sizeAllowed(std::uint64_t width, std::uint64_t height)
{
    // Both sides are 64 bits wide here, so the product of two 32-bit sizes cannot overflow. 10000
    // x 5000 is exactly at the limit and passes.
    return width > 0 && height > 0 && width * height <= maxPixels;
}

// The factor by which a width x height picture may shrink and still cover `shownAt` in
// aspect fill; 1 or more means it is needed at full size.
double coverScale(int width, int height, std::optional<Size> shownAt)
{
    if (!shownAt || shownAt->width <= 0 || shownAt->height <= 0)
        return 1;
    // The larger ratio makes both sides reach the box: 4000 x 3000 shown at 375 x 220 gives
    // max(0.094, 0.073), so 0.094.
    return std::max(shownAt->width / width, shownAt->height / height);
}

// The smallest of libjpeg-turbo's scaling factors (n/8) that still reaches `scale`.
tjscalingfactor jpegScalingFor(double scale, int width, int height)
{
    tjscalingfactor best{1, 1};
    if (scale >= 1)
        return best;
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; i < count; ++i) {
        const tjscalingfactor& factor = factors[i];
        double value = double(factor.num) / factor.denom;
        // Compares the sides as TJSCALED rounds them, since those are the sizes decoded. The
        // library also lists factors above 1, which value < 1 keeps out. For 4000 x 3000 at scale
        // 0.094, 1/8 gives 500 x 375, enough for the roughly 375 x 281 needed.
        bool reaches = TJSCALED(width, factor) >= width * scale && TJSCALED(height, factor) >= height * scale;
        if (value < 1 && reaches && value < double(best.num) / best.denom)
            best = factor;
    }
    return best;
}

struct ExifDataUnref {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

// The EXIF orientation a camera wrote (1 to 8, 1 upright), 1 when there is none.
int exifOrientation(std::span<const std::uint8_t> bytes)
{
    std::unique_ptr<ExifData, ExifDataUnref> data(exif_data_new_from_data(bytes.data(), unsigned(bytes.size())));
    if (!data)
        return 1;
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1)
        return 1;
    int orientation = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

bool swapsSides(int orientation) { return orientation >= 5; }

// The picture turned (and mirrored) upright as its orientation says: 2 mirrored, 3 turned
// half round, 4 flipped, 5 transposed, 6 turned a quarter clockwise, 7 transversed, 8 a
// quarter anticlockwise.
ImagePtr upright(int width, int height, const std::vector<std::uint8_t>& rgba, int orientation)
{
    int outWidth = swapsSides(orientation) ? height : width;
    int outHeight = swapsSides(orientation) ? width : height;
    std::vector<std::uint8_t> out(rgba.size());
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
            case 2: sx = width - 1 - x; break;
            case 3: sx = width - 1 - x; sy = height - 1 - y; break;
            case 4: sy = height - 1 - y; break;
            case 5: sx = y; sy = x; break;
            case 6: sx = y; sy = height - 1 - x; break;
            case 7: sx = width - 1 - y; sy = height - 1 - x; break;
            case 8: sx = width - 1 - y; sy = x; break;
            default: break;
            }
            std::memcpy(&out[(std::size_t(y) * outWidth + x) * 4], &rgba[(std::size_t(sy) * width + sx) * 4], 4);
        }
    }
    return std::make_shared<const Image>(outWidth, outHeight, std::move(out));
}

base::Result<ImagePtr> decodeJpeg(std::span<const std::uint8_t> bytes, std::optional<Size> shownAt)
{
    int orientation = exifOrientation(bytes);
    // The box to cover is the upright picture's: a photo taken on its side covers it turned.
    if (shownAt && swapsSides(orientation))
        shownAt = Size{shownAt->height, shownAt->width};
    TurboJpegHandle handle(tjInitDecompress());
    if (!handle)
        return decodeError(tjGetErrorStr2(nullptr));
    // TurboJPEG 2.x takes non-const buffers but does not write to them.
    auto* data = const_cast<unsigned char*>(bytes.data());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), data, bytes.size(), &width, &height, &subsampling, &colorspace) != 0)
        return decodeError(std::string("damaged JPEG header (") + tjGetErrorStr2(handle.get()) + ")");
    if (!sizeAllowed(width, height))
        return decodeError("the JPEG is too large (" + std::to_string(width) + " x " + std::to_string(height) + ")");
    tjscalingfactor scaling = jpegScalingFor(coverScale(width, height, shownAt), width, height);
    width = TJSCALED(width, scaling);
    height = TJSCALED(height, scaling);
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    // Without STOPONWARNING a truncated file "succeeds" with grey rows; a damaged picture is an error here.
    if (tjDecompress2(handle.get(), data, bytes.size(), rgba.data(), width, 0, height, TJPF_RGBA, TJFLAG_STOPONWARNING) != 0)
        return decodeError(std::string("damaged JPEG data (") + tjGetErrorStr2(handle.get()) + ")");
    if (orientation != 1)
        return upright(width, height, rgba, orientation);
    return std::make_shared<const Image>(width, height, std::move(rgba));
}

// libpng stops once the last row is read, so a file cut just before its end chunk would pass.
bool hasPngEnd(std::span<const std::uint8_t> bytes)
{
    static constexpr std::uint8_t end[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    return std::search(bytes.begin(), bytes.end(), std::begin(end), std::end(end)) != bytes.end();
}

// Each factor x factor block of `rgba` averaged into one pixel (the edges' partial blocks
// dropped): a clean downscale by a whole factor.
ImagePtr averagedDown(int width, int height, const std::vector<std::uint8_t>& rgba, int factor)
{
    int outWidth = width / factor, outHeight = height / factor;
    std::vector<std::uint8_t> out(std::size_t(outWidth) * outHeight * 4);
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            // Channels are interleaved, so dx % 4 below picks the sum a byte belongs to. The final
            // division drops the fraction: with factor 2, red values 10, 11, 11 and 11 sum to 43
            // and give 10.
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                const std::uint8_t* row = &rgba[((std::size_t(y) * factor + dy) * width + std::size_t(x) * factor) * 4];
                for (int dx = 0; dx < factor * 4; ++dx)
                    sum[dx % 4] += row[dx];
            }
            for (int c = 0; c < 4; ++c)
                out[(std::size_t(y) * outWidth + x) * 4 + c] = std::uint8_t(sum[c] / unsigned(factor * factor));
        }
    }
    return std::make_shared<const Image>(outWidth, outHeight, std::move(out));
}

base::Result<ImagePtr> decodePng(std::span<const std::uint8_t> bytes, std::optional<Size> shownAt)
{
    if (!hasPngEnd(bytes))
        return decodeError("the PNG file is incomplete (it has no end chunk)");
    png_image image;
    // libpng needs a zeroed struct with its version set before the first call. The cleanup guard
    // is declared after the struct, so it runs while the struct still exists.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::unique_ptr<png_image, PngImageFree> cleanup(&image);
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return decodeError(std::string("damaged PNG header (") + image.message + ")");
    if (!sizeAllowed(image.width, image.height))
        return decodeError("the PNG is too large (" + std::to_string(image.width) + " x " + std::to_string(image.height) + ")");
    // The simplified API converts every colour type and depth (palette, grey, 16-bit, tRNS).
    image.format = PNG_FORMAT_RGBA;
    // The size macro depends on image.format, so the format has to be set first.
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return decodeError(std::string("damaged PNG data (") + image.message + ")");
    int width = int(image.width), height = int(image.height);
    // Truncation keeps the result large enough: 1000 x 800 for 375 x 220 has scale 0.375, and 1 /
    // 0.375 = 2.67 becomes 2, giving 500 x 400. A factor of 3 would leave a width of 333, short of
    // 375. Below 2 the picture stays at full size.
    int factor = int(1 / coverScale(width, height, shownAt));
    if (factor >= 2)
        return averagedDown(width, height, rgba, factor);
    return std::make_shared<const Image>(width, height, std::move(rgba));
}

std::uint8_t channel(double component)
{
    // Rounds to the nearest step, so 0.5 becomes 127.5 and then 128.
    return std::uint8_t(std::lround(std::clamp(component, 0.0, 1.0) * 255));
}

}

Image::Image(int width, int height, std::vector<std::uint8_t> rgba)
    : m_width(width)
    , m_height(height)
    , m_rgba(std::move(rgba))
{
}

ImagePtr Image::solid(int width, int height, Color color)
{
    // A negative side would turn into a huge size_t; counting it as 0 gives an empty buffer
    // instead, which jpegData later refuses.
    std::vector<std::uint8_t> rgba(std::size_t(std::max(width, 0)) * std::max(height, 0) * 4);
    const std::uint8_t pixel[4] = {channel(color.red), channel(color.green), channel(color.blue), channel(color.alpha)};
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        std::memcpy(&rgba[i], pixel, 4);
    return std::make_shared<const Image>(width, height, std::move(rgba));
}

namespace {

base::Result<ImagePtr> decodeAny(std::span<const std::uint8_t> bytes, std::optional<Size> shownAt)
{
    if (bytes.empty())
        return decodeError("there are no bytes");
    if (isJpeg(bytes))
        return decodeJpeg(bytes, shownAt);
    if (isPng(bytes))
        return decodePng(bytes, shownAt);
    return decodeError("it is neither a JPEG nor a PNG file");
}

}

base::Result<ImagePtr> Image::decode(std::span<const std::uint8_t> bytes) { return decodeAny(bytes, std::nullopt); }

base::Result<ImagePtr> Image::decode(std::span<const std::uint8_t> bytes, Size shownAt) { return decodeAny(bytes, shownAt); }

int Image::jpegQuality(double quality)
{
    // NaN has to go before the clamp, which would let it through to lround.
    if (std::isnan(quality))
        quality = 0;
    // Spreads 0 to 1 over 99 steps above 1, so the result is never 0: 0.5 gives 49.5, rounded to
    // 50, so 51.
    return 1 + int(std::lround(std::clamp(quality, 0.0, 1.0) * 99));
}

namespace {

// One axis of an area-averaging downscale: each output pixel is the mean of the source
// pixels its span covers, each weighted by how much of it the span covers.
struct Coverage {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Coverage> coverages(int from, int to)
{
    std::vector<Coverage> spans(static_cast<std::size_t>(to));
    double step = double(from) / to;
    for (int out = 0; out < to; ++out) {
        double begin = out * step, end = std::min(double(from), (out + 1) * step);
        auto& span = spans[std::size_t(out)];
        span.first = int(begin);
        for (int in = span.first; in < end; ++in)
            span.weights.push_back(float((std::min(end, in + 1.0) - std::max(begin, double(in))) / step));
    }
    return spans;
}

// `rgba` (width x height) averaged down to width x outHeight (columns) or outWidth x
// height (rows).
std::vector<std::uint8_t> averageAxis(const std::vector<std::uint8_t>& rgba, int width, int height, int outSize,
    bool alongRows)
{
    auto spans = coverages(alongRows ? width : height, outSize);
    int outWidth = alongRows ? outSize : width, outHeight = alongRows ? height : outSize;
    std::vector<std::uint8_t> out(std::size_t(outWidth) * outHeight * 4);
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            const Coverage& span = spans[std::size_t(alongRows ? x : y)];
            float sum[4] = {0, 0, 0, 0};
            for (std::size_t i = 0; i < span.weights.size(); ++i) {
                int sx = alongRows ? span.first + int(i) : x, sy = alongRows ? y : span.first + int(i);
                const std::uint8_t* pixel = &rgba[(std::size_t(sy) * width + sx) * 4];
                for (int c = 0; c < 4; ++c)
                    sum[c] += span.weights[i] * pixel[c];
            }
            for (int c = 0; c < 4; ++c)
                out[(std::size_t(y) * outWidth + x) * 4 + c] = std::uint8_t(std::clamp(std::lround(sum[c]), 0L, 255L));
        }
    }
    return out;
}

// The pixels as JPEG takes them: transparent ones laid on white, since JPEG has no
// transparency (a clear pixel's colour, often black, would otherwise show).
std::vector<std::uint8_t> onWhite(const std::vector<std::uint8_t>& rgba)
{
    std::vector<std::uint8_t> rgb(rgba.size() / 4 * 3);
    for (std::size_t i = 0, o = 0; i < rgba.size(); i += 4, o += 3) {
        unsigned alpha = rgba[i + 3];
        for (int c = 0; c < 3; ++c)
            rgb[o + c] = std::uint8_t((rgba[i + c] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
    return rgb;
}

}

ImagePtr Image::scaledToFit(const ImagePtr& image, int longestSide)
{
    int width = image->width(), height = image->height();
    if (longestSide <= 0 || std::max(width, height) <= longestSide)
        return image;
    double scale = double(longestSide) / std::max(width, height);
    int outWidth = std::max(1, int(std::lround(width * scale)));
    int outHeight = std::max(1, int(std::lround(height * scale)));
    auto rows = averageAxis(image->rgba(), width, height, outWidth, true);
    return std::make_shared<const Image>(outWidth, outHeight, averageAxis(rows, outWidth, height, outHeight, false));
}

base::Result<std::vector<std::uint8_t>> Image::jpegData(double quality, Chroma chroma) const
{
    if (m_width <= 0 || m_height <= 0 || m_rgba.size() != std::size_t(m_width) * m_height * 4)
        return encodeError("the picture has no pixels");
    TurboJpegHandle handle(tjInitCompress());
    if (!handle)
        return encodeError(tjGetErrorStr2(nullptr));
    bool opaque = true;
    for (std::size_t i = 3; i < m_rgba.size() && opaque; i += 4)
        opaque = m_rgba[i] == 255;
    std::vector<std::uint8_t> rgb;
    if (!opaque)
        rgb = onWhite(m_rgba);
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    int status = tjCompress2(handle.get(), opaque ? m_rgba.data() : rgb.data(), m_width, 0, m_height,
        opaque ? TJPF_RGBA : TJPF_RGB, &output, &outputSize, chroma == Chroma::full ? TJSAMP_444 : TJSAMP_420,
        jpegQuality(quality), 0);
    TurboJpegBuffer owned(output);
    if (status != 0)
        return encodeError(tjGetErrorStr2(handle.get()));
    return std::vector<std::uint8_t>(output, output + outputSize);
}

}
