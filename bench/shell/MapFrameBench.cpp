// The events map while a person pans it: frame time (one drag step of the kit's map and
// one full drawing of it by the shell's painter, offscreen, at 2x like a phone's screen)
// with 1,000 pins at the home region, against the same map with no pins, in the same run.
// Prints p50 and p99 of both and their ratios; the target is at most 1.5x.

#include "shell/ViewPainter.h"

#include "kit/Application.h"
#include "kit/MapView.h"
#include "kit/PinAnnotationView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr kit::CoordinateRegion home{{41.392101, 2.162692}, {0.08, 0.08}};
constexpr int frames = 600;

// Tinted "MyPin" views, reused, as the events map makes them.
class Pins : public kit::MapViewDelegate {
public:
    kit::AnnotationViewPtr viewForAnnotation(kit::MapView& map, const kit::AnnotationPtr& annotation) override
    {
        if (annotation->isUserLocation())
            return nullptr;
        auto view = map.dequeueReusableAnnotationView("MyPin");
        if (!view) {
            auto pin = std::make_shared<kit::PinAnnotationView>(annotation, "MyPin");
            pin->setCanShowCallout(true);
            pin->setPinTintColor(kit::Color::rgb(130 / 255.0, 204 / 255.0, 243 / 255.0));
            view = pin;
        }
        return view;
    }
};

std::vector<double> panFrames(int pinCount)
{
    Pins delegate;
    kit::MapView map(kit::Rect(0, 0, 375, 603));
    map.setDelegate(&delegate);
    map.setRegion(home, kit::Animated::no);
    std::mt19937 random(1000);
    std::uniform_real_distribution<double> latitude(-0.04, 0.04), longitude(-0.04, 0.04);
    std::vector<kit::AnnotationPtr> pins;
    for (int i = 0; i < pinCount; ++i) {
        auto pin = std::make_shared<kit::PointAnnotation>();
        pin->setCoordinate({home.center.latitude + latitude(random), home.center.longitude + longitude(random)});
        pin->setTitle("Event");
        pins.push_back(pin);
    }
    map.addAnnotations(pins);

    shell::ViewPainter painter;
    QImage image(750, 1206, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    std::vector<double> times;
    for (int frame = 0; frame < frames + 20; ++frame) {
        auto start = Clock::now();
        // Back and forth, so the pins stay in view: 60 steps of 3 points each way.
        double step = (frame / 60) % 2 == 0 ? 3 : -3;
        map.panByPerson({step, step / 2});
        if (std::getenv("ZELVIO_BENCH_KIT_ONLY")) {
            if (frame >= 20)
                times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            continue;
        }
        QPainter canvas(&image);
        painter.paint(canvas, map);
        canvas.end();
        if (frame >= 20)   // the first frames build the outlines' paths and the pin picture
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return times;
}

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    // Interleaved rounds, so both maps see the same machine.
    std::vector<double> bare, pinned;
    for (int round = 0; round < 3; ++round) {
        auto a = panFrames(0);
        auto b = panFrames(1000);
        bare.insert(bare.end(), a.begin(), a.end());
        pinned.insert(pinned.end(), b.begin(), b.end());
    }
    double p50 = percentile(pinned, 0.5), p99 = percentile(pinned, 0.99);
    double bareP50 = percentile(bare, 0.5), bareP99 = percentile(bare, 0.99);
    std::printf("map frame while panning at the home region: 1,000 pins p50 %.2f ms p99 %.2f ms; no pins p50 %.2f ms "
                "p99 %.2f ms; pins/none p50 %.2fx p99 %.2fx (target at most 1.5x)\n",
                p50, p99, bareP50, bareP99, p50 / bareP50, p99 / bareP99);
    return 0;
}
