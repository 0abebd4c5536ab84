#pragma once

// What the shell's rendering tests look at: where a kit view lies on the screen, how many
// pixels of a rendered frame inside it pass a test, and the rendered frames themselves,
// kept where a person can look at them.
//
//   QImage frame = canvas.renderImage();
//   EXPECT_GT(shelltest::pixelsWhere(frame, shelltest::onScreen(*button), shelltest::isBlack), 20);
//   EXPECT_TRUE(shelltest::savePng(frame, "login.png", dataFolder.path()));

#include "kit/TableView.h"
#include "kit/View.h"

#include <QImage>
#include <QRectF>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace shelltest {

// Where `view` lies on the screen (its frame in window coordinates).
inline QRectF onScreen(const kit::View& view)
{
    double x = view.frame().x(), y = view.frame().y();
    for (const kit::View* up = view.superview(); up; up = up->superview())
        x += up->frame().x() - up->bounds().x(), y += up->frame().y() - up->bounds().y();
    return {x, y, view.frame().width(), view.frame().height()};
}

// A rectangle of `table`'s content (a row, a header) on the screen.
inline QRectF onScreen(const kit::TableView& table, kit::Rect content)
{
    QRectF frame = onScreen(static_cast<const kit::View&>(table));
    return {frame.x() + content.x() - table.bounds().x(), frame.y() + content.y() - table.bounds().y(), content.width(),
            content.height()};
}

// How many pixels of `image` inside `area` pass `test`.
inline int pixelsWhere(const QImage& image, QRectF area, const std::function<bool(QRgb)>& test)
{
    int count = 0;
    QRect pixels = area.toAlignedRect().intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// Whether each channel of `pixel` is within `tolerance` of the colour's.
inline bool isNear(QRgb pixel, int red, int green, int blue, int tolerance)
{
    return std::abs(qRed(pixel) - red) <= tolerance && std::abs(qGreen(pixel) - green) <= tolerance &&
           std::abs(qBlue(pixel) - blue) <= tolerance;
}

inline bool isBlack(QRgb pixel) { return qGray(pixel) < 80; }

// Saves `image` as `name` into ZELVIO_SHELL_TEST_PNG_DIR when it is set (to look at the
// frames), else into `folder`, the test's own.
inline bool savePng(const QImage& image, const std::string& name, const std::filesystem::path& folder)
{
    const char* keep = std::getenv("ZELVIO_SHELL_TEST_PNG_DIR");
    std::filesystem::path into = keep && *keep ? std::filesystem::path(keep) : folder;
    return image.save(QString::fromStdString((into / name).string()), "PNG");
}

}
