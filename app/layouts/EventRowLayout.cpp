/*
 * Builds the views of an event row at fixed places and hands back plain pointers to them, while
 * the cell's content view holds the owning ones. The text lines share one column, so they differ
 * only in height, font and colour.
 */
#include "app/layouts/EventRowLayout.h"

#include "kit/Color.h"
#include "kit/Font.h"
#include "kit/NavigationController.h"
#include "kit/ViewController.h"

namespace {

constexpr double photoSize = 64;
constexpr double margin = 8;
// 8 + 64 + 12 = 84, which leaves 375 - 84 - 8 = 283 points for the text.
constexpr double textX = margin + photoSize + 12;
constexpr double textWidth = kit::screenSize.width - textX - margin;

std::shared_ptr<kit::Label> makeLabel(double y, double height, kit::Font font, kit::Color color, std::string identifier)
{
    auto label = std::make_shared<kit::Label>(kit::Rect(textX, y, textWidth, height));
    label->setFont(std::move(font));
    label->setTextColor(color);
    label->setAccessibilityIdentifier(std::move(identifier));
    return label;
}

}

EventRowViews addEventRowViews(kit::TableViewCell& cell)
{
    auto& content = cell.contentView();
    // Centred in the row: (80 - 64) / 2 = 8 points above and below, the same as the side margin.
    auto image = std::make_shared<kit::ImageView>(kit::Rect(margin, (eventRowHeight - photoSize) / 2, photoSize, photoSize));
    image->setContentMode(kit::ContentMode::scaleAspectFill);
    image->layer().setMasksToBounds(true);
    image->setAccessibilityIdentifier("eventImage");
    auto title = makeLabel(10, 22, kit::Font::boldSystemFont(17), kit::Color::black(), "titleLabel");
    auto date = makeLabel(34, 18, kit::Font::systemFont(14), kit::Color::rgb(0.33, 0.33, 0.33), "dateLabel");
    auto location = makeLabel(54, 18, kit::Font::systemFont(13), kit::Color::gray(), "locationLabel");
    EventRowViews views{image.get(), title.get(), date.get(), location.get()};
    // The element type is spelled out because an image view and labels give a braced list no
    // common type to deduce.
    for (const std::shared_ptr<kit::View>& view : std::initializer_list<std::shared_ptr<kit::View>>{image, title, date, location})
        content.addSubview(view);
    return views;
}

kit::Rect frameBelowNavigationBar()
{
    constexpr double top = 20 + kit::NavigationController::barHeight;
    return kit::Rect(0, top, kit::screenSize.width, kit::screenSize.height - top);
}
