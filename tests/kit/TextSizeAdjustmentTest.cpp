// A screen laid out for the standard text size, at a larger one: texts grow and the
// layout makes room, headless (Font's rule measures the text).

#include "kit/Application.h"
#include "kit/DeviceSettings.h"
#include "kit/Label.h"
#include "kit/RunLoop.h"
#include "kit/ScrollView.h"
#include "kit/TableView.h"
#include "kit/TableViewCell.h"
#include "kit/TextField.h"
#include "kit/TextSizeAdjustment.h"

#include <gtest/gtest.h>

namespace {

// A profile-like screen: a photo with a name beside it, a button under the photo, fields
// under both and a button at the bottom.
struct Form {
    std::shared_ptr<kit::View> root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    std::shared_ptr<kit::View> photo = std::make_shared<kit::View>(kit::Rect(20, 74, 100, 100));
    // Starts at x 140, while the photo and the label under it both end at 120, so the two columns
    // share no x and one can grow without moving the other.
    std::shared_ptr<kit::Label> name = std::make_shared<kit::Label>(kit::Rect(140, 100, 215, 24));
    std::shared_ptr<kit::Label> under = std::make_shared<kit::Label>(kit::Rect(20, 180, 100, 20));
    // Runs from x 20 to 355 and so lies under both columns. No font is set here; the tests count
    // on a field's standard 17 points.
    std::shared_ptr<kit::TextField> field = std::make_shared<kit::TextField>(kit::Rect(20, 220, 335, 40));
    // Ends at 600 + 40 = 640, which leaves 27 points on a screen of 667, so moderate growth above
    // it pushes it off the bottom.
    std::shared_ptr<kit::TextField> last = std::make_shared<kit::TextField>(kit::Rect(20, 600, 335, 40));

    Form()
    {
        name->setText("Marta");
        name->setFont(kit::Font::boldSystemFont(20));
        under->setText("Change");
        under->setFont(kit::Font::systemFont(13));
        for (const auto& view : std::vector<std::shared_ptr<kit::View>>{photo, name, under, field, last})
            root->addSubview(view);
    }
};

TEST(TextSizeAdjustmentTest, AtTheStandardSizeNothingChanges)
{
    Form form;
    kit::adjustScreenForTextSize(*form.root, 1);
    EXPECT_EQ(form.name->frame(), kit::Rect(140, 100, 215, 24));
    EXPECT_EQ(form.name->font(), kit::Font::boldSystemFont(20));
    EXPECT_EQ(form.last->frame(), kit::Rect(20, 600, 335, 40));
    EXPECT_EQ(form.root->subviews().size(), 5u) << "no scrolling added";
}

TEST(TextSizeAdjustmentTest, TextsGrowAndWhatLiesBelowInTheirColumnMovesDownByAsMuch)
{
    Form form;
    kit::adjustScreenForTextSize(*form.root, 2);
    EXPECT_EQ(form.name->font(), kit::Font::boldSystemFont(40));
    // A line takes 1.2 times the font size: 20 points need 24, the label's exact height, and 40
    // points need 48.
    EXPECT_DOUBLE_EQ(form.name->frame().height(), 24 + 24) << "a line of 48 points, with the 0 it had to spare";
    EXPECT_EQ(form.photo->frame(), kit::Rect(20, 74, 100, 100)) << "a view without text keeps its frame";
    EXPECT_EQ(form.under->frame().origin, (kit::Point{20, 180})) << "nothing grew above it in its column";
    // Kept as a measured number, since the field's expected y below depends on whether this growth
    // or the name's 24 is larger.
    double underGrowth = form.under->frame().height() - 20;
    EXPECT_GT(underGrowth, 0);
    EXPECT_EQ(form.field->font(), kit::Font::systemFont(34));
    // The line goes from 17 * 1.2 = 20.4 to 40.8 points and the field grows by the difference,
    // keeping the 19.6 points it had around its text.
    EXPECT_DOUBLE_EQ(form.field->frame().height(), 40 + 17 * 1.2);
    EXPECT_DOUBLE_EQ(form.field->frame().y(), 220 + std::max(24.0, underGrowth))
        << "under the name and the photo's button, it moves by the larger growth above it";
}

TEST(TextSizeAdjustmentTest, ALabelWhoseTextNoLongerFitsItsWidthWrapsAndGrows)
{
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    auto label = std::make_shared<kit::Label>(kit::Rect(20, 100, 200, 20));
    label->setFont(kit::Font::systemFont(15));
    label->setText("Plaça de Sant Jaume, Barcelona");   // 30 characters: 247 points at 15, 495 at 30
    root->addSubview(label);
    kit::adjustScreenForTextSize(*root, 2);
    EXPECT_EQ(label->numberOfLines(), 0);
    // 495 points of text in a width of 200 need at least three lines. Breaking between words can
    // take more, so this is a lower bound.
    EXPECT_GE(label->frame().height(), 3 * 30 * 1.2) << "three lines of 36 points";
    EXPECT_EQ(label->frame().width(), 200);
}

TEST(TextSizeAdjustmentTest, AScreenTooTallScrollsAndShowsTheFieldThatTakesTheKeyboard)
{
    Form form;
    kit::adjustScreenForTextSize(*form.root, 2);
    ASSERT_EQ(form.root->subviews().size(), 1u);
    auto* scroller = dynamic_cast<kit::ScrollView*>(form.root->subviews()[0].get());
    ASSERT_NE(scroller, nullptr) << "the screen's views moved into a scroll view";
    EXPECT_EQ(scroller->frame(), form.root->bounds());
    EXPECT_EQ(form.last->superview(), scroller);
    EXPECT_GT(form.last->frame().maxY(), 667) << "the last field lies below the phone's screen";
    EXPECT_GE(scroller->contentSize().height, form.last->frame().maxY());

    EXPECT_FALSE(scroller->scrollTo({0, -50})) << "nothing above the top";
    EXPECT_TRUE(scroller->scrollTo({0, 1e6}));
    EXPECT_DOUBLE_EQ(scroller->contentOffset().y, scroller->contentSize().height - 667) << "clamped to the content";
    // Back to the top first, so that the offset read after focusing comes from the focus and not
    // from the jump to the end.
    scroller->scrollTo({0, 0});
    ASSERT_TRUE(form.last->becomeFirstResponder());
    EXPECT_DOUBLE_EQ(scroller->contentOffset().y, form.last->frame().maxY() - 667) << "scrolled the least that shows it";
    form.last->resignFirstResponder();
}

TEST(TextSizeAdjustmentTest, ATableBelowAGrownLabelStartsLowerAndKeepsItsBottom)
{
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    auto title = std::make_shared<kit::Label>(kit::Rect(10, 64, 355, 40));
    title->setFont(kit::Font::boldSystemFont(24));
    title->setText("Castells");
    // Begins where the title ends, 64 + 40 = 104, and ends with the screen, 104 + 563 = 667. When
    // the title grows, the table has to give up as much height as it moves down.
    auto table = std::make_shared<kit::TableView>(kit::Rect(0, 104, 375, 563));
    root->addSubview(title);
    root->addSubview(table);
    kit::adjustScreenForTextSize(*root, 2);
    EXPECT_GT(table->frame().y(), 104);
    EXPECT_DOUBLE_EQ(table->frame().maxY(), 667);
    EXPECT_EQ(root->subviews().size(), 2u) << "nothing to scroll: the table scrolls its rows";
}

class Rows : public kit::TableViewDataSource {
public:
    std::vector<std::string> titles{"Castells", "A title long enough to wrap onto three lines at twice the size"};
    int numberOfRows(kit::TableView&, int) override { return int(titles.size()); }
    kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath path) override
    {
        auto cell = table.dequeueReusableCell("row", path);
        // Relies on the label being the first subview of the content view, as the cell registered
        // in the test below builds it.
        static_cast<kit::Label&>(*cell->contentView().subviews().at(0)).setText(titles.at(std::size_t(path.row)));
        return cell;
    }
};

TEST(TextSizeAdjustmentTest, ATablesRowsGrowWithTheTextSizeAndARowGrowsToHoldItsLongerText)
{
    kit::Application::shared().reset();
    // The scale is set for the whole process before the table exists; rows and cells pick it up
    // without a call to adjustScreenForTextSize.
    ASSERT_TRUE(kit::DeviceSettings::setTextScale(2));
    // Declared before the table, which gets only a plain pointer to it, so it is destroyed after
    // the table.
    Rows rows;
    auto table = std::make_shared<kit::TableView>(kit::Rect(0, 0, 375, 667));
    table->setRowHeight(44);
    table->registerCell("row", [](const std::string& identifier) {
        auto cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::standard, identifier);
        auto label = std::make_shared<kit::Label>(kit::Rect(15, 10, 345, 24));
        label->setFont(kit::Font::systemFont(17));
        cell->contentView().addSubview(label);
        return cell;
    });
    table->setDataSource(&rows);
    table->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 0}).height(), 88) << "the standard 44, twice";
    auto& label = static_cast<kit::Label&>(*table->cellForRow({0, 0})->contentView().subviews().at(0));
    EXPECT_EQ(label.font(), kit::Font::systemFont(34));
    // The long row is measured only after the run loop's pending work and a second layout; the
    // first layout is enough for the doubled height and font.
    kit::RunLoop::main().runPending();
    table->layoutIfNeeded();
    kit::Rect longRow = table->rectForRow({0, 1});
    EXPECT_GT(longRow.height(), 88) << "grown to hold its wrapped title";
    auto& wrapped = static_cast<kit::Label&>(*table->cellForRow({0, 1})->contentView().subviews().at(0));
    EXPECT_LE(wrapped.frame().maxY(), longRow.height());
    // Puts back the process-wide scale; the next test expects to read 1.
    kit::DeviceSettings::useProcessDefaults();
}

TEST(TextSizeAdjustmentTest, ATextSizeOutsideHalfToThreeTimesIsRefused)
{
    // Three values lie below one half, among them zero and a negative one, and 3.5 lies above
    // three. The bounds themselves are not tried.
    for (double factor : {0.0, 0.4, 3.5, -1.0}) {
        auto set = kit::DeviceSettings::setTextScale(factor);
        ASSERT_FALSE(set) << factor;
        EXPECT_EQ(set.error().reason, "settings_text_scale");
    }
    EXPECT_EQ(kit::DeviceSettings::textScale(), 1);
}

}
