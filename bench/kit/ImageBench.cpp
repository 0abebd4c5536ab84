// JPEG encoding of a full-size phone photo through kit::Image::jpegData against TurboJPEG
// called directly on the same pixels with the same settings. The "ratio" counter of the
// kit run is its time over the direct run's (target: at most 1.1).

#include "kit/Image.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace {

constexpr int photoWidth = 4032;
constexpr int photoHeight = 3024;
constexpr double quality = 0.8;

// Built once, on the first call. Both benchmarks call it before they start their clock, so making
// the picture is not timed, and the fixed seed gives the same pixels in each run.
const kit::ImagePtr& photo()
{
    static const kit::ImagePtr image = [] {
        std::mt19937 random(11);
        std::vector<std::uint8_t> rgba(std::size_t(photoWidth) * photoHeight * 4);
        for (int y = 0; y < photoHeight; ++y) {
            for (int x = 0; x < photoWidth; ++x) {
                std::uint8_t* pixel = &rgba[(std::size_t(y) * photoWidth + x) * 4];
                int base[3] = {255 * x / photoWidth, 255 * y / photoHeight, 128 + int(100 * std::sin(x * 0.01 + y * 0.007))};
                // The noise is -12 to 12, drawn anew for each channel. Without the clamp, a red of
                // 0 with noise -12 would wrap to 244 in the byte.
                for (int c = 0; c < 3; ++c)
                    pixel[c] = std::uint8_t(std::clamp(base[c] + int(random() % 25) - 12, 0, 255));
                pixel[3] = 255;
            }
        }
        return std::make_shared<const kit::Image>(photoWidth, photoHeight, std::move(rgba));
    }();
    return image;
}

// The framework may call the direct benchmark several times with growing iteration counts, and the
// last call's value stays. It is still 0 if a filter left that benchmark out.
double directSecondsPerEncode = 0;

void encodeWithTurboJpegDirectly(benchmark::State& state)
{
    const kit::Image& image = *photo();
    tjhandle handle = tjInitCompress();
    auto start = std::chrono::steady_clock::now();
    std::int64_t runs = 0;
    for (auto _ : state) {
        unsigned char* output = nullptr;
        unsigned long size = 0;
        // Pitch 0 means tightly packed rows. A null output with size 0 makes TurboJPEG allocate
        // the buffer, so each pass must release it with tjFree or one JPEG would leak per
        // iteration. Taking the quality from kit::Image::jpegQuality keeps both sides on the same
        // setting.
        if (tjCompress2(handle, image.rgba().data(), image.width(), 0, image.height(), TJPF_RGBA, &output, &size,
                TJSAMP_420, kit::Image::jpegQuality(quality), 0) != 0)
            state.SkipWithError(tjGetErrorStr2(handle));
        benchmark::DoNotOptimize(output);
        tjFree(output);
        ++runs;
    }
    directSecondsPerEncode = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(runs);
    tjDestroy(handle);
}

void encodeWithKitImage(benchmark::State& state)
{
    const kit::Image& image = *photo();
    auto start = std::chrono::steady_clock::now();
    std::int64_t runs = 0;
    for (auto _ : state) {
        auto jpeg = image.jpegData(quality);
        if (!jpeg)
            state.SkipWithError(jpeg.error().message.c_str());
        benchmark::DoNotOptimize(jpeg);
        ++runs;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(runs);
    // With no direct time to divide by, the counter is left out.
    if (directSecondsPerEncode > 0)
        state.counters["ratio"] = seconds / directSecondsPerEncode;
    state.SetLabel("ratio = kit / direct TurboJPEG, target <= 1.1");
}

}

// The baseline runs first so that the kit's run can report the ratio.
BENCHMARK(encodeWithTurboJpegDirectly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(encodeWithKitImage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
