/*
 * Works out a window rectangle that fits a screen's available area with room left for the frame.
 * restore takes the saved geometry, or a fresh centred one when there is none, and passes either
 * through fittedInto before applying it; save writes what the next restore reads, under the same
 * key.
 */
#include "shell/WindowPlacement.h"

#include "shell/Scene.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace shell {

namespace {

constexpr const char* geometryKey = "window/geometry";

QSize withoutFrame(QSize size)
{
    return {size.width() - WindowPlacement::frameAllowance.left() - WindowPlacement::frameAllowance.right(),
            size.height() - WindowPlacement::frameAllowance.top() - WindowPlacement::frameAllowance.bottom()};
}

}

QSize WindowPlacement::fittedSize(QSize available)
{
    QSize room = withoutFrame(available);
    double scale = std::min({1.0, room.width() / Scene::width, room.height() / Scene::height});
    // The floor keeps the size positive when the frame allowance uses up the whole area and the
    // room is zero or less.
    scale = std::max(scale, 0.1);
    return {int(Scene::width * scale), int(Scene::height * scale)};
}

QRect WindowPlacement::fittedInto(QRect geometry, QRect available)
{
    QSize room = withoutFrame(available.size());
    if (geometry.width() > room.width() || geometry.height() > room.height()) {
        double scale = std::min(double(room.width()) / geometry.width(), double(room.height()) / geometry.height());
        geometry.setSize(QSize(int(geometry.width() * scale), int(geometry.height() * scale)));
    }
    QRect inner = available.marginsRemoved(frameAllowance);
    // QRect's right() is left plus width minus 1, hence the + 1. The inner max keeps the upper
    // bound from falling below the lower one, which std::clamp requires; a window too wide then
    // sits at the left edge.
    geometry.moveLeft(std::clamp(geometry.left(), inner.left(), std::max(inner.left(), inner.right() + 1 - geometry.width())));
    geometry.moveTop(std::clamp(geometry.top(), inner.top(), std::max(inner.top(), inner.bottom() + 1 - geometry.height())));
    return geometry;
}

void WindowPlacement::restore(QWidget& window, QSettings& settings)
{
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // A missing key reads as a null rectangle, which is not valid, so a first run goes on to the
    // fresh placement.
    QRect saved = settings.value(geometryKey).toRect();
    if (saved.isValid()) {
        window.setGeometry(fittedInto(saved, available));
        return;
    }
    QRect fresh(QPoint(), fittedSize(available.size()));
    fresh.moveCenter(available.center());
    window.setGeometry(fittedInto(fresh, available));
}

void WindowPlacement::save(const QWidget& window, QSettings& settings)
{
    // The inner geometry: what setGeometry takes back on the next run.
    settings.setValue(geometryKey, window.geometry());
}

}
