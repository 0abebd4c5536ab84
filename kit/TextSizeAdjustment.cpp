/*
 * Refits a laid-out tree of views to larger text, or to a text that changed, by growing fonts and
 * frames and pushing down what lies below. adjust() and adjustSubviews() call each other down the
 * tree: a view's parts are settled before its own frame, and the growth it returns lets its parent
 * move the neighbours. Inside, a scale of 1 has a meaning of its own: keep the fonts and only grow
 * labels that no longer hold their text. Other scales multiply the fonts already there, so a
 * second pass over the same views would grow them again.
 */
#include "kit/TextSizeAdjustment.h"

#include "kit/Application.h"
#include "kit/Button.h"
#include "kit/DeviceSettings.h"
#include "kit/Label.h"
#include "kit/MapView.h"
#include "kit/PickerView.h"
#include "kit/ScrollView.h"
#include "kit/TableView.h"
#include "kit/TextField.h"
#include "kit/TextMeasure.h"
#include "kit/TextView.h"
#include "kit/Toolbar.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit {

namespace {

Font grown(const Font& font, double scale) { return font.withSize(font.pointSize() * scale); }

// The height of `text` in `font` wrapped at `width` (0: on one line).
double textHeight(const std::string& text, const Font& font, double width)
{
    // Empty text is measured as "Ag", so that it still has the height of one line.
    if (auto measure = Application::shared().textMeasure())
        return measure->measure(text.empty() ? std::string("Ag") : text, font, width).height;
    if (text.empty() || width <= 0)
        return font.lineHeight();
    // The width on one line decides the count: 500 points wrapped at 235 make ceil(2.13) = 3
    // lines. Where words break is not considered.
    double lines = std::ceil(font.measure(text).width / width);
    return std::max(1.0, lines) * font.lineHeight();
}

double textWidth(const std::string& text, const Font& font)
{
    if (auto measure = Application::shared().textMeasure())
        return measure->measure(text, font, 0).width;
    return font.measure(text).width;
}

// Views whose frame the text size leaves alone, with all they hold.
bool keepsItsFrame(const View& view)
{
    return dynamic_cast<const TableView*>(&view) || dynamic_cast<const MapView*>(&view)
        || dynamic_cast<const PickerView*>(&view) || dynamic_cast<const Toolbar*>(&view)
        || dynamic_cast<const ScrollView*>(&view);
}

// How much taller the view's own text needs it, its font grown by `scale` (1: as it is now,
// for a text that changed).
double ownGrowth(View& view, double scale)
{
    double height = view.frame().height();
    if (auto* label = dynamic_cast<Label*>(&view); label && scale == 1) {
        if (label->text().empty())
            return 0;
        // A one-line label whose text is too wide loses its line limit, so the measuring below
        // wraps it at the frame's width.
        if (label->numberOfLines() == 1 && textWidth(label->text(), label->font()) > view.frame().width())
            label->setNumberOfLines(0);
        return std::max(0.0, textHeight(label->text(), label->font(), label->numberOfLines() == 1 ? 0 : view.frame().width()) - height);
    }
    if (scale == 1)
        return 0;
    if (auto* label = dynamic_cast<Label*>(&view)) {
        // Has to be measured before the font changes, as the growth rests on the difference.
        double before = textHeight(label->text(), label->font(), label->numberOfLines() == 1 ? 0 : view.frame().width());
        label->setFont(grown(label->font(), scale));
        double width = view.frame().width();
        if (label->numberOfLines() == 1 && !label->text().empty() && textWidth(label->text(), label->font()) > width)
            label->setNumberOfLines(0);
        double after = textHeight(label->text(), label->font(), label->numberOfLines() == 1 ? 0 : width);
        // The larger of two needs: the growth of the text, which keeps the frame's spare room, and
        // the height that holds all of it. For text going from 20 to 26, a frame of 40 grows by 6
        // and a frame of 10 by 16.
        return std::max(0.0, std::max(after, height + after - before) - height);
    }
    if (auto* button = dynamic_cast<Button*>(&view)) {
        std::string title = button->currentTitle().value_or("");
        double before = textHeight(title, button->font(), view.frame().width());
        button->setFont(grown(button->font(), scale));
        return std::max(0.0, textHeight(title, button->font(), view.frame().width()) - before);
    }
    if (auto* field = dynamic_cast<TextField*>(&view)) {
        double before = field->font().lineHeight();
        field->setFont(grown(field->font(), scale));
        return field->font().lineHeight() - before;
    }
    if (auto* text = dynamic_cast<TextView*>(&view)) {
        text->setFont(grown(text->font(), scale));
        return height * (scale - 1);
    }
    return 0;
}

bool sameColumn(const Rect& a, const Rect& b) { return a.x() < b.maxX() && b.x() < a.maxX(); }

// `before` stays as laid out while the views move, since who lies below whom is judged by the
// original layout.
struct Placed {
    View* view;
    Rect before;
    double growth = 0;
    double shift = 0;
};

double adjust(View& view, double scale);

// Grows the subviews of `view` and moves each below a grown one in its column down (a
// table or a map below only starts lower, its bottom where it was); returns how far the
// lowest of them now reaches past where it reached.
double adjustSubviews(View& view, double scale)
{
    std::vector<Placed> placed;
    for (const auto& subview : view.subviews())
        placed.push_back({subview.get(), subview->frame()});
    // From top to bottom, so that the growth and shift of whatever lies above a view are final
    // when its own shift is worked out.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.before.y() < b.before.y(); });
    double lowestBefore = 0, lowestAfter = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        Placed& item = placed[i];
        item.growth = adjust(*item.view, scale);
        for (std::size_t j = 0; j < i; ++j) {
            const Placed& above = placed[j];
            // The shift above already holds what came from higher up, so the largest is taken: if
            // A grows 6 and B under it grows 4, C under B moves 10. The half point forgives frames
            // that barely overlap.
            if (above.before.maxY() <= item.before.y() + 0.5 && sameColumn(above.before, item.before))
                item.shift = std::max(item.shift, above.shift + above.growth);
        }
        Rect frame = item.view->frame();
        if (keepsItsFrame(*item.view)) {
            // Height is given up to keep the bottom in place, but at most half of it. Shifted by
            // 20, a table of 300 loses 20 and passes 20 - 20 = 0 on to what lies below; one of 30
            // loses 15 and passes on 5.
            double shrink = std::min(item.shift, frame.height() / 2);
            item.growth = -shrink;
            frame = Rect(frame.origin, {frame.width(), frame.height() - shrink});
        }
        item.view->setFrame(Rect({frame.x(), frame.y() + item.shift}, frame.size));
        lowestBefore = std::max(lowestBefore, item.before.maxY());
        lowestAfter = std::max(lowestAfter, item.view->frame().maxY());
    }
    return std::max(0.0, lowestAfter - lowestBefore);
}

double adjust(View& view, double scale)
{
    if (keepsItsFrame(view))
        return 0;
    bool hasText = dynamic_cast<Label*>(&view) || dynamic_cast<Button*>(&view) || dynamic_cast<TextField*>(&view)
        || dynamic_cast<TextView*>(&view);
    double growth = ownGrowth(view, scale);
    // A view with text of its own keeps its parts where they are (a text view's
    // placeholder); their fonts grow with it.
    double inside = adjustSubviews(view, scale);
    if (!hasText)
        growth = inside;
    if (growth > 0) {
        Rect frame = view.frame();
        view.setFrame(Rect(frame.origin, {frame.width(), frame.height() + growth}));
    }
    return growth;
}

}

double adjustViewForTextSize(View& view, double scale)
{
    // Stopped here because adjust() takes 1 to mean fitting labels to their text, which could
    // still change frames.
    return scale == 1 ? 0 : adjust(view, scale);
}

Font fontForTextSize(const Font& font) { return grown(font, DeviceSettings::textScale()); }

double fitViewToText(View& view)
{
    return adjust(view, 1);
}

void adjustScreenForTextSize(View& root, double scale)
{
    if (scale == 1)
        return;
    double growth = adjustSubviews(root, scale);
    double contentHeight = 0;
    for (const auto& subview : root.subviews())
        contentHeight = std::max(contentHeight, subview->frame().maxY());
    if (growth <= 0 || contentHeight <= root.bounds().height())
        return;
    auto scroller = std::make_shared<ScrollView>(root.bounds());
    scroller->setAccessibilityIdentifier("textSizeScrollView");
    // A copy, because removeFromSuperview() changes the root's list during the loop, and because
    // it keeps each view alive between its two parents.
    std::vector<std::shared_ptr<View>> content = root.subviews();
    for (const auto& subview : content) {
        subview->removeFromSuperview();
        scroller->addSubview(subview);
    }
    scroller->setContentSize({root.bounds().width(), contentHeight + 12});
    root.addSubview(scroller);
}

}
