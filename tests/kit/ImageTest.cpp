/*
 * Checks kit::Image in both directions, from JPEG and PNG bytes to RGBA pixels and from pixels to
 * JPEG, as well as its scaling. The input is made in memory: helpers draw pictures, encode them
 * with libpng or with Image itself, or put a file together byte by byte. Tests then decode and
 * compare sizes, pixels or the error. Foreign, cut or damaged bytes must end in an error or a
 * whole picture. The random generators have fixed seeds, so a failing round can be run again.
 */
#include "kit/Image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gradients and sensor-like noise: compresses like a photo, unlike a flat colour.
kit::ImagePtr photoLike(int width, int height)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-12, 12);
    Bytes rgba(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = &rgba[(std::size_t(y) * width + x) * 4];
            // Red rises to the right, green rises downwards and blue waves between 28 and 228.
            // Noise can push a value out of range, so it is clamped before it becomes a byte;
            // otherwise -5 would turn into 251.
            int base[3] = {255 * x / width, 255 * y / height, 128 + int(100 * std::sin(x * 0.05 + y * 0.03))};
            for (int c = 0; c < 3; ++c)
                pixel[c] = std::uint8_t(std::clamp(base[c] + noise(random), 0, 255));
            pixel[3] = 255;
        }
    }
    return std::make_shared<const kit::Image>(width, height, std::move(rgba));
}

// The pixels must fill width x height in the given format with no gaps between rows, since nothing
// here checks their count.
Bytes encodePng(int width, int height, png_uint_32 format, const Bytes& pixels)
{
    png_image image;
    // libpng wants every field it is not given to be zero, the opaque pointer above all.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    png_alloc_size_t size = 0;
    // The first call has no buffer and only reports the size needed. A row stride of 0 lets libpng
    // work it out from the width and the format.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    Bytes bytes(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
    // The second call sets size to the bytes really written, so the buffer is cut to that.
    bytes.resize(size);
    return bytes;
}

// On failure the test is marked as failed and gets empty bytes, which keeps it from reading a
// value that is not there.
Bytes jpegOf(const kit::ImagePtr& image, double quality)
{
    auto jpeg = image->jpegData(quality);
    EXPECT_TRUE(jpeg.ok()) << (jpeg.ok() ? "" : jpeg.error().message);
    return jpeg.ok() ? *jpeg : Bytes{};
}

double meanAbsoluteDifference(const kit::Image& a, const kit::Image& b)
{
    // Both pictures must have the same size and at least one pixel, as the loop runs over the
    // first and indexes the second. Alpha counts too, so equal alpha lowers the mean by a quarter.
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba().size(); ++i)
        sum += std::abs(int(a.rgba()[i]) - int(b.rgba()[i]));
    return sum / double(a.rgba().size());
}

TEST(ImageTest, JpegAtEveryQualityDecodesBackToTheSameSizeAndGrowsWithQuality)
{
    auto original = photoLike(320, 240);
    // Starting from 0 makes the first round check that the file is not empty. After that each
    // quality must give a larger file than the one before.
    std::size_t previousSize = 0;
    for (double quality : {0.0, 0.8, 1.0}) {
        SCOPED_TRACE(quality);
        Bytes jpeg = jpegOf(original, quality);
        EXPECT_GT(jpeg.size(), previousSize);
        previousSize = jpeg.size();
        auto decoded = kit::Image::decode(jpeg);
        ASSERT_TRUE(decoded.ok()) << decoded.error().message;
        EXPECT_EQ((*decoded)->width(), 320);
        EXPECT_EQ((*decoded)->height(), 240);
        EXPECT_EQ((*decoded)->rgba().size(), original->rgba().size());
    }
}

TEST(ImageTest, BestQualityJpegKeepsThePicture)
{
    auto original = photoLike(160, 120);
    auto decoded = kit::Image::decode(jpegOf(original, 1.0));
    ASSERT_TRUE(decoded.ok());
    // With alpha unchanged, a mean of 6 over four channels allows a mean of 8 over the three
    // colours, which leaves room for the noise that JPEG smooths.
    EXPECT_LT(meanAbsoluteDifference(*original, **decoded), 6.0);
    EXPECT_EQ((*decoded)->rgba()[3], 255);
}

TEST(ImageTest, AGreyJpegDecodesToOpaqueGreyRgba)
{
    Bytes grey(64 * 16);
    // Each of the 16 rows is the same ramp, from 0 to 252 in steps of 4.
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = std::uint8_t(i % 64 * 4);
    tjhandle handle = tjInitCompress();
    unsigned char* output = nullptr;
    unsigned long size = 0;
    // The pitch of 0 means rows without padding. The null output lets the library allocate the
    // buffer, so it is copied and then given back with tjFree.
    ASSERT_EQ(tjCompress2(handle, grey.data(), 64, 0, 16, TJPF_GRAY, &output, &size, TJSAMP_GRAY, 100, 0), 0);
    Bytes jpeg(output, output + size);
    tjFree(output);
    tjDestroy(handle);

    auto decoded = kit::Image::decode(jpeg);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    const Bytes& rgba = (*decoded)->rgba();
    ASSERT_EQ(rgba.size(), 64u * 16 * 4);
    for (std::size_t pixel = 0; pixel < grey.size(); ++pixel) {
        // The level may be off by 2 because JPEG is lossy, but the three colour channels must be
        // exactly equal, or grey would take on a tint.
        EXPECT_NEAR(rgba[pixel * 4], grey[pixel], 2) << pixel;
        EXPECT_EQ(rgba[pixel * 4], rgba[pixel * 4 + 1]);
        EXPECT_EQ(rgba[pixel * 4], rgba[pixel * 4 + 2]);
        EXPECT_EQ(rgba[pixel * 4 + 3], 255);
    }
}

TEST(ImageTest, QualityMapsLinearlyOntoLibjpegScaleAndIsClamped)
{
    struct Case { double quality; int expected; };
    // The scale runs from 1 to 100 as 1 + 99 x quality, rounded: 0.8 gives 80.2 and so 80, and 0.5
    // gives 50.5 and so 51. NaN compares false with everything, so a plain clamp does not catch
    // it, yet it must come out as 1.
    for (auto [quality, expected] : {Case{0.0, 1}, Case{0.8, 80}, Case{1.0, 100}, Case{0.5, 51},
             Case{-3.0, 1}, Case{7.0, 100}, Case{std::numeric_limits<double>::quiet_NaN(), 1}}) {
        EXPECT_EQ(kit::Image::jpegQuality(quality), expected) << quality;
    }
}

TEST(ImageTest, PngOfEveryColourTypeDecodesToExactRgbaIncludingAlpha)
{
    struct Case { const char* name; png_uint_32 format; Bytes pixels; Bytes expectedRgba; };
    // A fully transparent pixel keeps its colour, so alpha is not multiplied in. RGB gains an
    // alpha of 255, and a grey value is repeated: 100 with alpha 0 becomes 100, 100, 100, 0.
    const Case cases[] = {
        {"rgba", PNG_FORMAT_RGBA, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40},
            {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40}},
        {"rgb", PNG_FORMAT_RGB, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30},
            {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255}},
        {"grey with alpha", PNG_FORMAT_GA, {0, 255, 100, 0, 200, 50, 255, 255},
            {0, 0, 0, 255, 100, 100, 100, 0, 200, 200, 200, 50, 255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = kit::Image::decode(encodePng(2, 2, c.format, c.pixels));
        ASSERT_TRUE(decoded.ok()) << decoded.error().message;
        EXPECT_EQ((*decoded)->width(), 2);
        EXPECT_EQ((*decoded)->height(), 2);
        EXPECT_EQ((*decoded)->rgba(), c.expectedRgba);
    }
}

void expectDecodeError(const Bytes& bytes, const std::string& what)
{
    auto decoded = kit::Image::decode(bytes);
    // Leaves only this helper when the bytes did decode, before the error is read. The caller's
    // loop goes on with its next input.
    ASSERT_FALSE(decoded.ok()) << what << " decoded as an image";
    EXPECT_EQ(decoded.error().reason, "image_decode") << what;
    EXPECT_THAT(decoded.error().message, testing::StartsWith("The picture could not be read: ")) << what;
}

TEST(ImageTest, EmptyForeignAndRandomBytesAreErrors)
{
    std::mt19937 random(42);
    // The prefix lets the bytes pass as a JPEG or PNG at first sight, so the decoder itself has to
    // cope with the rest.
    auto randomBytes = [&](Bytes prefix, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            prefix.push_back(std::uint8_t(random()));
        return prefix;
    };
    struct Case { std::string name; Bytes bytes; };
    std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"JPEG magic alone", {0xFF, 0xD8, 0xFF}},
        {"PNG signature alone", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
    };
    for (int round = 0; round < 50; ++round) {
        // The 1 + keeps this one from being empty, which has its own case above. After a magic
        // number no further bytes at all is a useful case, so those counts may be 0.
        cases.push_back({"random " + std::to_string(round), randomBytes({}, 1 + random() % 4000)});
        cases.push_back({"JPEG magic + random " + std::to_string(round), randomBytes({0xFF, 0xD8, 0xFF, 0xE0}, random() % 4000)});
        cases.push_back({"PNG signature + random " + std::to_string(round),
            randomBytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, random() % 4000)});
    }
    for (const Case& c : cases)
        expectDecodeError(c.bytes, c.name);
}

TEST(ImageTest, EveryTruncationOfAJpegOrPngIsAnError)
{
    auto picture = photoLike(48, 32);
    Bytes pixels = picture->rgba();
    // Gives the PNG an alpha that changes from pixel to pixel. The JPEG below is made from the
    // untouched picture.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = std::uint8_t(i);
    const std::pair<const char*, Bytes> files[] = {
        {"jpeg", jpegOf(picture, 0.8)},
        {"png", encodePng(48, 32, PNG_FORMAT_RGBA, pixels)},
    };
    for (const auto& [name, whole] : files) {
        // The whole file must decode first, so that each error below can only come from the cut.
        ASSERT_TRUE(kit::Image::decode(whole).ok()) << name;
        // Runs from no bytes at all up to one byte short of the whole, so a missing last byte must
        // be noticed too.
        for (std::size_t length = 0; length < whole.size(); ++length)
            expectDecodeError(Bytes(whole.begin(), whole.begin() + length), std::string(name) + " cut to " + std::to_string(length));
    }
}

TEST(ImageTest, CorruptedBytesInsideAJpegOrPngNeverCrash)
{
    auto picture = photoLike(48, 32);
    const Bytes files[] = {jpegOf(picture, 0.8), encodePng(48, 32, PNG_FORMAT_RGBA, picture->rgba())};
    std::mt19937 random(3);
    for (const Bytes& whole : files) {
        for (int round = 0; round < 300; ++round) {
            Bytes damaged = whole;
            // The first 8 bytes are left alone. They are the PNG signature, and without them most
            // rounds would end before reaching the decoder.
            for (int flips = 0; flips < 4; ++flips)
                damaged[8 + random() % (damaged.size() - 8)] = std::uint8_t(random());
            auto decoded = kit::Image::decode(damaged);
            // Some flips land in pixel data and still decode; whatever comes back is whole.
            if (decoded.ok())
                EXPECT_EQ((*decoded)->rgba().size(), std::size_t((*decoded)->width()) * (*decoded)->height() * 4);
            else
                EXPECT_FALSE(decoded.error().message.empty());
        }
    }
}

// The bit-by-bit CRC-32 that PNG puts behind each chunk. It is written out here so that a header
// made by hand passes the checksum and is judged by its contents.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        // For each bit, 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so
        // the polynomial is mixed in only for a 1. The arithmetic is unsigned, which makes the
        // wrap well defined.
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

void putBigEndian(Bytes& bytes, std::uint32_t value)
{
    // PNG stores its numbers with the highest byte first: 100000 becomes 00 01 86 A0.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(std::uint8_t(value >> shift));
}

TEST(ImageTest, APngHeaderClaimingAHugePictureIsRefusedBeforeAllocating)
{
    // Put together by hand, because encoding a real picture of this size would take 100000 x
    // 100000 x 4 bytes, or 40 GB, of pixels.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes chunk = {'I', 'H', 'D', 'R'};
    putBigEndian(chunk, 100000);
    putBigEndian(chunk, 100000);
    // Eight bits per channel, colour type 6 for RGBA, then the standard compression, the standard
    // filter and no interlacing. With the two sizes that makes the 13 bytes announced below.
    chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
    putBigEndian(png, 13);
    png.insert(png.end(), chunk.begin(), chunk.end());
    // The checksum covers the chunk's type and data but not its length, which is why the length
    // goes straight into the file.
    putBigEndian(png, crc32(chunk.data(), chunk.size()));
    putBigEndian(png, 2);
    // Only the two bytes of a zlib header and no pixel data, so the file is broken as well as
    // huge.
    Bytes data = {'I', 'D', 'A', 'T', 0x78, 0x9C};
    png.insert(png.end(), data.begin(), data.end());
    putBigEndian(png, crc32(data.data(), data.size()));
    png.insert(png.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
    auto decoded = kit::Image::decode(png);
    ASSERT_FALSE(decoded.ok());
    // The wording matters: it shows that the size was the reason, and not the pixel data that is
    // missing.
    EXPECT_THAT(decoded.error().message, testing::HasSubstr("too large"));
}

TEST(ImageTest, AnImageWithoutPixelsCannotBeEncoded)
{
    auto empty = kit::Image::solid(0, 0, kit::Color::white());
    auto jpeg = empty->jpegData(0.5);
    ASSERT_FALSE(jpeg.ok());
    EXPECT_EQ(jpeg.error().reason, "image_encode");
}

TEST(ImageTest, SolidImageHasItsColourEverywhere)
{
    auto image = kit::Image::solid(3, 2, kit::Color::rgb(1, 0, 0.5, 0));
    ASSERT_EQ(image->rgba().size(), 24u);
    // The colour stays although alpha is 0, and 0.5 x 255 = 127.5 is rounded up to 128.
    for (std::size_t i = 0; i < 24; i += 4)
        EXPECT_EQ(Bytes(image->rgba().begin() + i, image->rgba().begin() + i + 4), (Bytes{255, 0, 128, 0}));
}

}

namespace {

TEST(ImageTest, DecodingForASmallerBoxGivesTheSmallestPictureThatStillCoversIt)
{
    // The lowest quality keeps the 12-megapixel file small. This test looks at sizes only, not at
    // colours.
    auto jpeg = photoLike(4000, 3000)->jpegData(0.0);
    ASSERT_TRUE(jpeg);
    auto png = photoLike(800, 600);
    Bytes pngBytes = encodePng(800, 600, PNG_FORMAT_RGBA, png->rgba());
    struct Case {
        const char* name;
        // Points at the encoded files above, which several cases share, so they must outlive the
        // table.
        const Bytes* bytes;
        kit::Size shownAt;
        int width;
        int height;
    };
    const Case cases[] = {
        // 1/8 is the smallest JPEG step, and 500 x 375 still covers 375 x 220.
        {"a 12-megapixel JPEG for a detail picture", &*jpeg, {375, 220}, 500, 375},
        // 64 / 3000 needs more than 1/64, so 1/8 again.
        {"a JPEG for a row thumbnail", &*jpeg, {64, 64}, 500, 375},
        // 1600 / 4000 lies between 3/8 and 4/8: the larger, so it still covers.
        {"a JPEG for a large box", &*jpeg, {1600, 500}, 2000, 1500},
        {"a JPEG for a box larger than itself", &*jpeg, {5000, 5000}, 4000, 3000},
        // 100 / 600 allows a factor of 6 (133 x 100).
        {"a PNG averaged down by a whole factor", &pngBytes, {100, 100}, 133, 100},
        {"a PNG for a box larger than itself", &pngBytes, {1000, 1000}, 800, 600},
    };
    for (const Case& input : cases) {
        SCOPED_TRACE(input.name);
        auto image = kit::Image::decode(*input.bytes, input.shownAt);
        ASSERT_TRUE(image) << image.error().message;
        EXPECT_EQ((*image)->width(), input.width);
        EXPECT_EQ((*image)->height(), input.height);
        // How far the picture would have to be enlarged to cover the box. For 500 x 375 in 375 x
        // 220 it is the larger of 0.75 and 0.59, so 0.75; above 1 the picture is too small, which
        // is allowed only at its full size.
        double fill = std::max(input.shownAt.width / (*image)->width(), input.shownAt.height / (*image)->height());
        bool fullSize = (*image)->width() == kit::Image::decode(*input.bytes).value()->width();
        EXPECT_TRUE(fill <= 1.0 || fullSize) << "the picture covers the box, or is all there is";
    }
}

TEST(ImageTest, APictureDecodedSmallerKeepsItsColoursAndStillRefusesDamage)
{
    auto jpeg = kit::Image::solid(1600, 1200, kit::Color::rgb(1, 0, 0))->jpegData(0.8);
    ASSERT_TRUE(jpeg);
    auto small = kit::Image::decode(*jpeg, kit::Size{100, 100});
    ASSERT_TRUE(small);
    // The height would allow 1/12 and the width 1/16, but 1/8 is the smallest step, so 1600
    // becomes 200.
    EXPECT_EQ((*small)->width(), 200);
    const auto& pixels = (*small)->rgba();
    EXPECT_GT(pixels[0], 240);
    EXPECT_LT(pixels[1], 20);
    EXPECT_EQ(pixels[3], 255);
    // Half a file must fail here too: needing fewer pixels is no excuse for accepting a cut one.
    Bytes cut(jpeg->begin(), jpeg->begin() + std::ptrdiff_t(jpeg->size() / 2));
    EXPECT_FALSE(kit::Image::decode(cut, kit::Size{100, 100}));
}

}

namespace {

// A 16 x 8 JPEG of four coloured quarters, with an EXIF orientation tag of `orientation`
// (none for 0) in an APP1 segment right after the start of image, as cameras write it.
Bytes quartersJpeg(int orientation)
{
    Bytes rgba(16 * 8 * 4);
    const std::uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            // The lower half adds 2 and the right half adds 1, so the quarters read red, green,
            // blue, white from top left to bottom right.
            const std::uint8_t* colour = colours[(y >= 4 ? 2 : 0) + (x >= 8 ? 1 : 0)];
            std::uint8_t* pixel = &rgba[(std::size_t(y) * 16 + x) * 4];
            std::memcpy(pixel, colour, 3);
            pixel[3] = 255;
        }
    // Best quality and full chroma keep the small quarters distinct enough for colourAt to tell
    // them apart.
    auto jpeg = kit::Image(16, 8, std::move(rgba)).jpegData(1.0, kit::Image::Chroma::full);
    EXPECT_TRUE(jpeg);
    if (!orientation)
        return *jpeg;
    // "Exif\0\0", a little-endian TIFF header, one IFD holding Orientation (0x0112, SHORT).
    Bytes app1 = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0,
        1, 0, 0, 0, std::uint8_t(orientation), 0, 0, 0, 0, 0, 0, 0};
    // The first two bytes are the start of image marker, and the segment goes right behind it. Its
    // length of 34 counts itself and what follows: 2 + 6 for the name + 8 for the header + 2 + 12
    // for the entry + 4.
    Bytes tagged(jpeg->begin(), jpeg->begin() + 2);
    tagged.insert(tagged.end(), app1.begin(), app1.end());
    tagged.insert(tagged.end(), jpeg->begin() + 2, jpeg->end());
    return tagged;
}

// Each channel is only sorted into high or low, which absorbs the loss from JPEG. White is tested
// first because it would also pass as red, green or blue.
char colourAt(const kit::Image& image, int x, int y)
{
    const std::uint8_t* pixel = &image.rgba()[(std::size_t(y) * image.width() + x) * 4];
    bool r = pixel[0] > 128, g = pixel[1] > 128, b = pixel[2] > 128;
    return r && g && b ? 'W' : r ? 'R' : g ? 'G' : b ? 'B' : '?';
}

}

TEST(ImageTest, AJpegIsTurnedUprightAsItsExifOrientationSays)
{
    struct Case { int orientation; int width, height; const char* corners; }; // top-left, top-right, bottom-left, bottom-right
    // Orientations 5 to 8 swap the sides, so 16 x 8 becomes 8 x 16. For 6 the stored picture is
    // turned clockwise: blue moves from bottom left to top left and red to top right, which reads
    // BRWG.
    for (const Case& entry : {Case{0, 16, 8, "RGBW"}, Case{1, 16, 8, "RGBW"}, Case{2, 16, 8, "GRWB"}, Case{3, 16, 8, "WBGR"},
             Case{4, 16, 8, "BWRG"}, Case{5, 8, 16, "RBGW"}, Case{6, 8, 16, "BRWG"}, Case{7, 8, 16, "WGBR"},
             Case{8, 8, 16, "GWRB"}}) {
        SCOPED_TRACE(entry.orientation);
        auto image = kit::Image::decode(quartersJpeg(entry.orientation));
        ASSERT_TRUE(image) << image.error().message;
        ASSERT_EQ((*image)->width(), entry.width);
        ASSERT_EQ((*image)->height(), entry.height);
        const kit::Image& upright = **image;
        // Sampled one pixel in from each corner. A quarter is at least 4 pixels across either way,
        // so each sample lies well inside its own colour.
        std::string corners = {colourAt(upright, 1, 1), colourAt(upright, entry.width - 2, 1),
            colourAt(upright, 1, entry.height - 2), colourAt(upright, entry.width - 2, entry.height - 2)};
        EXPECT_EQ(corners, entry.corners);
    }
    // Decoded smaller, a photo taken on its side still covers the box upright.
    auto thumbnail = kit::Image::decode(quartersJpeg(6), kit::Size{4, 8});
    // The box is meant for the upright picture. 8 x 16 halves to exactly 4 x 8, while measuring
    // the stored 16 x 8 against it would have forced full size.
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ((*thumbnail)->width(), 4);
    EXPECT_EQ((*thumbnail)->height(), 8);
}

TEST(ImageTest, ScaledToFitKeepsTheShapeAndTheMeanColourAndNeverEnlarges)
{
    auto photo = photoLike(1000, 600);
    auto fitted = kit::Image::scaledToFit(photo, 256);
    EXPECT_EQ(fitted->width(), 256);
    // The longer side becomes 256, and the other 600 x 256 / 1000 = 153.6, rounded to 154.
    EXPECT_EQ(fitted->height(), 154);
    auto mean = [](const kit::Image& image, int channel) {
        double sum = 0;
        // Begins at the wanted channel and steps over whole pixels of four bytes.
        for (std::size_t i = std::size_t(channel); i < image.rgba().size(); i += 4)
            sum += image.rgba()[i];
        return sum / (image.rgba().size() / 4);
    };
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(mean(*fitted, c), mean(*photo, c), 1.0);
    // Compares pointers: a picture whose longer side already fits is handed back itself, with no
    // copy made.
    EXPECT_EQ(kit::Image::scaledToFit(photo, 1000), photo);
    EXPECT_EQ(kit::Image::scaledToFit(photo, 4000), photo);
}
