#pragma once

// Toolbar: a bar of BarButtonItems, as shown above a picker in place of the keyboard.
//
//   auto toolbar = std::make_shared<kit::Toolbar>();
//   toolbar->setBarStyle(kit::BarStyle::standard);
//   toolbar->setTintColor(kit::Color::pureBlue());
//   toolbar->sizeToFit();                                // phone width x 44
//   toolbar->setItems({save, space, cancel}, kit::Animated::no);
//
// Items are laid out left to right; itemFrames() tells where each one lands (a flexible
// space takes what the others leave). A titled item is as wide as its title in the item's
// font plus titlePadding on either side, unless it sets a width of its own. The kit
// measures titles by Font's fixed rule; a renderer that draws real glyphs passes its own
// measure, so that the frames it draws and hit-tests hold the titles it draws.

#include "kit/Animated.h"
#include "kit/BarButtonItem.h"
#include "kit/Font.h"
#include "kit/View.h"

#include <functional>
#include <string_view>
#include <vector>

namespace kit {

// `standard` is the platform's default bar style.
enum class BarStyle { standard, black };

class Toolbar : public View {
public:
    // The phone's width in points and the bar's height, which sizeToFit gives.
    static constexpr double phoneWidth = 375;
    static constexpr double barHeight = 44;
    // The room on either side of a titled item's title.
    static constexpr double titlePadding = 8;

    // The width of `title` on one line in `font`.
    using TitleMeasure = std::function<double(std::string_view title, const Font& font)>;

    explicit Toolbar(Rect frame = {});

    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style);

    // None means the platform's blue.
    std::optional<Color> tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<Color> color);

    const std::vector<BarButtonItemPtr>& items() const { return m_items; }
    void setItems(std::vector<BarButtonItemPtr> items, Animated animated);
    Animated lastItemsAnimation() const { return m_lastItemsAnimation; }

    // The first item whose title is `title`; null when none.
    BarButtonItemPtr itemWithTitle(const std::string& title) const;

    // The frame of each item in the bar's coordinates, in item order; titles measured by
    // `measure`, or by Font::measure when it is empty.
    std::vector<Rect> itemFrames(const TitleMeasure& measure = {}) const;

    Size sizeThatFits(Size available) const override;

private:
    static double itemWidth(const BarButtonItem& item, const TitleMeasure& measure);

    BarStyle m_barStyle = BarStyle::standard;
    std::optional<Color> m_tintColor;
    std::vector<BarButtonItemPtr> m_items;
    Animated m_lastItemsAnimation = Animated::no;
};

}
