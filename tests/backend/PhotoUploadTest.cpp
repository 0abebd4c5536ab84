// Photos are stored as the person chose them: photographs round-trip at the chosen JPEG
// quality with a PSNR of at least 38 dB, a big photo is scaled to 2,048 pixels on its
// longer side, and transparency turns white.

#include "backend/PhotoUpload.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

kit::ImagePtr photograph(const std::string& name)
{
    auto image = kit::Image::decode(fileBytes(std::filesystem::path(ZELVIO_SOURCE_DIR) / "tests/support/data/photos" / name));
    EXPECT_TRUE(image) << name << ": " << (image ? "" : image.error().message);
    return image ? *image : kit::Image::solid(1, 1, kit::Color::white());
}

// The peak signal-to-noise ratio of `decoded` against `original`, over red, green and blue.
double psnr(const kit::Image& original, const kit::Image& decoded)
{
    EXPECT_EQ(original.width(), decoded.width());
    EXPECT_EQ(original.height(), decoded.height());
    double squared = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < original.rgba().size() && i < decoded.rgba().size(); ++i) {
        if (i % 4 == 3)
            continue;
        double difference = double(original.rgba()[i]) - decoded.rgba()[i];
        squared += difference * difference;
        ++count;
    }
    double meanSquared = squared / double(count);
    return meanSquared == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / meanSquared);
}

// The stored file's picture.
kit::ImagePtr stored(const kit::ImagePtr& picture)
{
    auto file = photoFile(picture);
    EXPECT_TRUE(file) << (file ? "" : file.error().message);
    if (!file)
        return kit::Image::solid(1, 1, kit::Color::black());
    EXPECT_EQ((*file)->name(), "image.jpg");
    auto decoded = kit::Image::decode((*file)->pendingBytes());
    EXPECT_TRUE(decoded);
    return decoded ? *decoded : kit::Image::solid(1, 1, kit::Color::black());
}

// Smooth gradients: a camera's picture more than a flat colour, cheap to make at any size.
kit::ImagePtr gradient(int width, int height)
{
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = &rgba[(std::size_t(y) * width + x) * 4];
            pixel[0] = std::uint8_t(255 * x / width);
            pixel[1] = std::uint8_t(255 * y / height);
            pixel[2] = std::uint8_t((x + y) % 256);
            pixel[3] = 255;
        }
    return std::make_shared<const kit::Image>(width, height, std::move(rgba));
}

}

TEST(PhotoUploadTest, EveryPhotographIsStoredWithAPsnrOfAtLeast38Decibels)
{
    for (const char* name : {"astronaut.png", "coffee.png", "chelsea.png"}) {
        SCOPED_TRACE(name);
        auto photo = photograph(name);
        EXPECT_GE(psnr(*photo, *stored(photo)), 38.0);
        // What the original form stored, for contrast: the bound is not met by chance.
        auto lowest = kit::Image::decode(*photo->jpegData(0.0));
        ASSERT_TRUE(lowest);
        EXPECT_LT(psnr(*photo, **lowest), 30.0);
    }
}

TEST(PhotoUploadTest, AThirtyMegapixelPhotoIsStoredAtMost2048PixelsLongInItsOwnShape)
{
    struct Case { int width, height, storedWidth, storedHeight; };
    for (const Case& size : {Case{6708, 4472, 2048, 1365}, Case{4472, 6708, 1365, 2048}, Case{2048, 1000, 2048, 1000},
             Case{640, 480, 640, 480}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        auto photo = gradient(size.width, size.height);
        auto kept = stored(photo);
        EXPECT_EQ(kept->width(), size.storedWidth);
        EXPECT_EQ(kept->height(), size.storedHeight);
        // Scaled, not cropped: the gradient's far corner keeps its colour.
        const std::uint8_t* corner = &kept->rgba()[(std::size_t(kept->height() - 1) * kept->width() + kept->width() - 1) * 4];
        EXPECT_NEAR(corner[0], 254, 6);
        EXPECT_NEAR(corner[1], 254, 6);
    }
}

TEST(PhotoUploadTest, TheClearPartsOfATransparentPngAreStoredWhite)
{
    // A 64 x 32 PNG: its left half opaque red, its right half fully transparent (with the
    // black a drawing program leaves under clear pixels), its middle half-covered.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 64;
    image.height = 32;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(64 * 32 * 4, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* pixel = &rgba[(std::size_t(y) * 64 + x) * 4];
            if (x < 24) {
                pixel[0] = 220;
                pixel[3] = 255;
            } else if (x < 40) {
                pixel[0] = 220;
                pixel[3] = 128;
            }
        }
    png_alloc_size_t size = 0;
    ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::vector<std::uint8_t> png(size);
    ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr));
    auto picked = kit::Image::decode(png);
    ASSERT_TRUE(picked) << picked.error().message;

    auto kept = stored(*picked);
    auto at = [&](int x, int y) { return &kept->rgba()[(std::size_t(y) * kept->width() + x) * 4]; };
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(at(56, 16)[c], 255, 3) << "clear is white, not black";
    EXPECT_NEAR(at(8, 16)[0], 220, 6);
    EXPECT_NEAR(at(8, 16)[1], 0, 6);
    EXPECT_NEAR(at(32, 16)[0], 237, 6) << "half-covered red lies on white";
    EXPECT_NEAR(at(32, 16)[1], 127, 6);
}

TEST(PhotoUploadTest, APictureWithoutPixelsIsRefusedInWordsAPersonUnderstands)
{
    auto file = photoFile(std::make_shared<const kit::Image>(0, 0, std::vector<std::uint8_t>{}));
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().message, "The photo could not be prepared. Please choose another one.");
}
