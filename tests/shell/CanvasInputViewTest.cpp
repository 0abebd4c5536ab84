// A field's date picker in place of the keyboard, with its toolbar above it, stepped by
// clicks and wheel turns through the user driver; and a text view's text.

#include "ShellTestSupport.h"
#include "shell/support/ScreenPixels.h"

#include "shell/DatePickerPanel.h"
#include "shell/QtConversions.h"

#include "kit/BarButtonItem.h"
#include "kit/DatePicker.h"
#include "kit/DeviceSettings.h"
#include "kit/Label.h"
#include "kit/PickerView.h"
#include "kit/TextField.h"
#include "kit/TextView.h"
#include "kit/Toolbar.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono;
using TimePoint = kit::DatePicker::TimePoint;

// 10 June 2020, 12:30 UTC.
const TimePoint june10 = sys_days(year(2020) / 6 / 10) + hours(12) + minutes(30);

using shelltest::pixelsWhere;

// Sets up a text field whose input view is a date picker with a "Done" toolbar, inside a 375 by
// 667 screen. A click at (100, 120) lands in the field and opens the picker; after that, tests act
// on its wheels through spinner() and read the picker's date and `changes`, the number of
// valueChanged events.
class CanvasInputViewTest : public shelltest::WithQt, public ::testing::Test {
protected:
    CanvasInputViewTest()
    {
        kit::Application::shared().reset();
        // With UTC as the device's zone, the wheels show the same day and hour as the UTC dates
        // the tests compare with. It is an EXPECT because ASSERT cannot be used in a constructor.
        EXPECT_TRUE(kit::DeviceSettings::setTimeZone("UTC"));
        picker->setDatePickerMode(kit::DatePickerMode::date);
        picker->setDate(june10);
        // The counter is attached after the first setDate, so setting up the date cannot add to
        // it.
        picker->addAction(kit::ControlEvent::valueChanged, [this] { ++changes; });
        // The tests find the toolbar's top by subtracting its height from the picker's top, so it
        // needs its size here.
        toolbar->sizeToFit();
        // The flexible space takes the free width and pushes "Done" to the right end, where the
        // tests look for it and click at x = 350.
        toolbar->setItems({kit::BarButtonItem::system(kit::BarButtonSystemItem::flexibleSpace),
                           kit::BarButtonItem::withTitle("Done", kit::BarButtonItemStyle::done, [this] { field->resignFirstResponder(); })},
                          kit::Animated::no);
        field->setPlaceholder("Birthday");
        field->setInputView(picker);
        field->setInputAccessoryView(toolbar);
        root->addSubview(field);
        screen->setView(root);
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        canvas.resize(375, 667);
    }
    ~CanvasInputViewTest() override
    {
        // The time zone is a setting outside the fixture and would otherwise carry over into later
        // tests.
        kit::DeviceSettings::useProcessDefaults();
        kit::Application::shared().reset();
    }

    // The middle of spinner `column`, `rows` rows below (negative: above) its middle band.
    kit::Point spinner(std::size_t column, int rows)
    {
        // The wheels share the width equally, and their number depends on the picker's mode. In
        // date mode there are three, each 125 wide, so the year wheel (column 2) has its middle at
        // 125 * 2.5 = 312.5. The middle band is at 451 + 108 = 559, and each row adds one row
        // height.
        double width = 375.0 / double(shell::DatePickerPanel(*picker).parts().size());
        return {width * (double(column) + 0.5), pickerTop + 216.0 / 2 + rows * shell::DatePickerPanel::rowHeight};
    }

    // The picker is 216 points high and stands on the bottom edge, so it begins at y 451.
    static constexpr double pickerTop = 667 - 216;
    kit::Window& window = kit::Application::shared().window();
    std::shared_ptr<kit::ViewController> screen = std::make_shared<kit::ViewController>();
    std::shared_ptr<kit::View> root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    std::shared_ptr<kit::TextField> field = std::make_shared<kit::TextField>(kit::Rect(20, 100, 335, 40));
    std::shared_ptr<kit::DatePicker> picker = std::make_shared<kit::DatePicker>();
    std::shared_ptr<kit::Toolbar> toolbar = std::make_shared<kit::Toolbar>();
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    // Declared after the scene it draws, so that it is destroyed before it.
    shell::Canvas canvas{scene};
    int changes = 0;
};

TEST_F(CanvasInputViewTest, TheDatePickerTakesTheKeyboardsPlaceWithItsToolbarAboveIt)
{
    QImage closed = canvas.renderImage();
    EXPECT_EQ(qGray(closed.pixel(5, 660)), 255) << "no picker before editing";
    shelltest::click(canvas, {100, 120});
    ASSERT_TRUE(field->isEditing());
    QImage image = canvas.renderImage();
    QRgb panel = image.pixel(5, 660);
    EXPECT_EQ(qRed(panel), 209) << "the picker's grey at the bottom";
    EXPECT_EQ(qBlue(panel), 217);
    // Half of the picker's 216 points is 108, so this row runs through the middle band, which is
    // white where the rest of the panel is grey.
    EXPECT_EQ(qGray(image.pixel(5, int(pickerTop + 108))), 255) << "its white middle band";
    double barTop = pickerTop - toolbar->frame().height();
    EXPECT_EQ(qRed(image.pixel(5, int(barTop + 20))), 247) << "the toolbar above it";
    auto blue = [](QRgb pixel) { return qBlue(pixel) > 180 && qRed(pixel) < 120; };
    EXPECT_GT(pixelsWhere(image, QRect(300, int(barTop), 75, 44), blue), 10) << "its \"Done\" in the tint colour";
    auto dark = [](QRgb pixel) { return qGray(pixel) < 80; };
    // The strip is 36 points high around the middle at 108, from 90 to 126. The one checked next,
    // from 20 to 60, covers rows above it, whose text has to be paler.
    EXPECT_GT(pixelsWhere(image, QRect(0, int(pickerTop + 90), 375, 36), dark), 60) << "the chosen day, month and year";
    EXPECT_EQ(pixelsWhere(image, QRect(0, int(pickerTop + 20), 375, 40), dark), 0) << "only the middle row is black";

    // Half of the bar's 44 points is 22, so the click falls in the middle of its height.
    shelltest::click(canvas, {350, barTop + 22});
    EXPECT_FALSE(field->isEditing()) << "\"Done\" reached through the toolbar";
    EXPECT_EQ(qGray(canvas.renderImage().pixel(5, 660)), 255);
}

TEST_F(CanvasInputViewTest, AToolbarTitleIsDrawnWholeAndEveryLetterOfItReachesItsButton)
{
    int saves = 0;
    auto save = kit::BarButtonItem::withTitle("Save", kit::BarButtonItemStyle::plain, [&] { ++saves; });
    // This time the flexible space comes after the item, so "Save" stands at the left, within the
    // 200 columns scanned below.
    toolbar->setItems({save, kit::BarButtonItem::system(kit::BarButtonSystemItem::flexibleSpace)}, kit::Animated::no);
    shelltest::click(canvas, {100, 120});
    ASSERT_TRUE(field->isEditing());

    QImage image = canvas.renderImage();
    int barTop = int(pickerTop - toolbar->frame().height());
    auto tinted = [](QRgb pixel) { return qBlue(pixel) > 180 && qRed(pixel) < 160; };
    int left = -1, right = -1;
    // Looks at one column of pixels at a time, leaving out the bar's top and bottom rows: `left`
    // keeps the first tinted column and `right` ends as the last one, so together they bound the
    // drawn title.
    for (int x = 0; x < 200; ++x) {
        if (pixelsWhere(image, QRect(x, barTop + 2, 1, 40), tinted) > 0) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    ASSERT_GE(left, 0) << "\"Save\" is drawn in the tint colour";
    double advance = QFontMetricsF(shell::toQFont(save->font())).horizontalAdvance(QStringLiteral("Save"));
    // Both end columns count, hence the + 1. The advance also includes the blank room beside the
    // first and last letters, so the ink may be up to 3 points narrower.
    EXPECT_GE(right - left + 1, advance - 3) << "no letter of \"Save\" is cut off";

    // Clicks the last inked column itself, so a button area narrower than its drawn title would
    // miss it.
    shelltest::click(canvas, {double(right), barTop + 22.0});
    EXPECT_EQ(saves, 1) << "the last letter is inside the button";
}

TEST_F(CanvasInputViewTest, ClicksAndWheelTurnsStepTheSpinnersWithinTheLimits)
{
    // The latest date is 11 June 2020, one day after the start, so the first step on the day wheel
    // is allowed and the second is not.
    picker->setMaximumDate(june10 + days(1));
    shelltest::click(canvas, {100, 120});
    ASSERT_TRUE(field->isEditing());

    shelltest::click(canvas, spinner(0, 1));
    EXPECT_EQ(picker->date(), june10 + days(1)) << "below the day: the next day";
    EXPECT_EQ(changes, 1);
    // This would be 12 June, past the limit: the date stays at the 11th and no valueChanged event
    // is sent, so the count remains 1.
    shelltest::click(canvas, spinner(0, 1));
    EXPECT_EQ(picker->date(), june10 + days(1)) << "past the latest date the wheel springs back";
    EXPECT_EQ(changes, 1);
    shelltest::click(canvas, spinner(0, 0));
    EXPECT_EQ(changes, 1) << "a click on the middle band changes nothing";

    // A row above the middle holds an earlier value: the year goes from 2020 to 2019, while the
    // day, month and time of day are kept.
    shelltest::click(canvas, spinner(2, -1));
    EXPECT_EQ(picker->date(), sys_days(year(2019) / 6 / 11) + hours(12) + minutes(30)) << "above the year: a year back";
    // Negative notches go back, so June less two months is April.
    shelltest::wheel(canvas, spinner(1, 0), -2);
    EXPECT_EQ(picker->date(), sys_days(year(2019) / 4 / 11) + hours(12) + minutes(30)) << "two notches up on the month";
}

TEST_F(CanvasInputViewTest, TheKeysTurnTheChosenWheelAndADragTurnsTheOneUnderIt)
{
    picker->setMaximumDate(june10 + days(1));
    shelltest::click(canvas, {100, 120});
    ASSERT_TRUE(field->isEditing());
    // No wheel has been chosen yet, and the arrow keys act on the first one, the day.
    shelltest::key(canvas, Qt::Key_Down);
    EXPECT_EQ(picker->date(), june10 + days(1)) << "Down: the day wheel's next day";
    // Right moves the choice one wheel at a time, from day through month to year; it changes no
    // date. Page Up then takes ten from the year, 2020 to 2010.
    shelltest::key(canvas, Qt::Key_Right);
    shelltest::key(canvas, Qt::Key_Right);
    shelltest::key(canvas, Qt::Key_PageUp);
    EXPECT_EQ(picker->date(), sys_days(year(2010) / 6 / 11) + hours(12) + minutes(30)) << "Page Up: ten years back";
    // One wheel back from the year is the month, so Up turns June into May and leaves 2010 alone.
    shelltest::key(canvas, Qt::Key_Left);
    shelltest::key(canvas, Qt::Key_Up);
    EXPECT_EQ(picker->date(), sys_days(year(2010) / 5 / 11) + hours(12) + minutes(30)) << "Left chose the month wheel";
    // Dragging the year wheel down by two rows shows the years before.
    kit::Point from = spinner(2, 0);
    // The 4 points beyond two full row heights give the drag some slack, and it still counts as
    // two rows: 2010 becomes 2008.
    shelltest::drag(canvas, from, {from.x, from.y + 2 * shell::DatePickerPanel::rowHeight + 4}, 5);
    EXPECT_EQ(picker->date(), sys_days(year(2008) / 5 / 11) + hours(12) + minutes(30));
    shelltest::key(canvas, Qt::Key_Escape);
    EXPECT_FALSE(field->isEditing()) << "Escape ends the editing";
}

// A list picker in the keyboard's place turns by keys and drags too.
TEST(CanvasListPickerTest, TheArrowAndPageKeysAndADragMoveTheSelectedRow)
{
    // This test has no WithQt base, so it asks for the Qt application itself before creating a
    // canvas.
    shelltest::qtApplication();
    kit::Application::shared().reset();
    // The picker is given plain pointers to this object, so it has to live for as long as the
    // picker may ask for rows or titles.
    struct Towns : kit::PickerViewDataSource, kit::PickerViewDelegate {
        int numberOfComponents(kit::PickerView&) override { return 1; }
        // With 40 rows, none of the moves below comes near the last row, so each shows its full
        // step.
        int numberOfRows(kit::PickerView&, int) override { return 40; }
        std::optional<std::string> titleForRow(kit::PickerView&, int row, int) override { return "Town " + std::to_string(row); }
    } towns;
    auto picker = std::make_shared<kit::PickerView>();
    picker->setDataSource(&towns);
    picker->setDelegate(&towns);
    auto field = std::make_shared<kit::TextField>(kit::Rect(20, 100, 335, 40));
    field->setInputView(picker);
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    root->addSubview(field);
    auto screen = std::make_shared<kit::ViewController>();
    screen->setView(root);
    kit::Window& window = kit::Application::shared().window();
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
    canvas.resize(375, 667);

    shelltest::click(canvas, {100, 120});
    ASSERT_TRUE(field->isEditing());
    // The selection starts at row 0: two steps down give 2, Page Down adds ten to make 12, and Up
    // takes one off for 11.
    shelltest::key(canvas, Qt::Key_Down);
    shelltest::key(canvas, Qt::Key_Down);
    EXPECT_EQ(picker->selectedRow(0), 2);
    shelltest::key(canvas, Qt::Key_PageDown);
    EXPECT_EQ(picker->selectedRow(0), 12);
    shelltest::key(canvas, Qt::Key_Up);
    EXPECT_EQ(picker->selectedRow(0), 11);
    // Up by three rows' height brings three later rows to the middle.
    kit::Point middle{187, 667 - 108};
    // The start is the middle of the picker, 108 points above the bottom edge. Three row heights
    // and 4 points of slack upwards move row 11 on to 14.
    shelltest::drag(canvas, middle, {middle.x, middle.y - 3 * shell::Scene::pickerRowHeight - 4}, 6);
    EXPECT_EQ(picker->selectedRow(0), 14);
    field->resignFirstResponder();
    // Resets the shared application while `towns` is still in scope, since the picker on its
    // window refers to it.
    kit::Application::shared().reset();
}

TEST_F(CanvasInputViewTest, ADisabledPickerRefusesTheClickAndStaysPut)
{
    shelltest::click(canvas, {100, 120});
    // Disabled only after the field has opened it, so the picker is on screen when the click
    // comes. The same click on an enabled picker moves the date to 11 June.
    picker->setEnabled(false);
    shelltest::click(canvas, spinner(0, 1));
    EXPECT_EQ(picker->date(), june10);
    EXPECT_TRUE(canvas.isShowingRefusal());
}

TEST_F(CanvasInputViewTest, ADatePickerLaidOutInTheScreenIsDrawnAndSpunInPlace)
{
    // Placed at y 300 with a height of 216, so its middle band is at 408. The field is never
    // clicked in this test, so its own picker stays closed.
    auto inPlace = std::make_shared<kit::DatePicker>(kit::Rect(0, 300, 375, 216));
    inPlace->setDatePickerMode(kit::DatePickerMode::time);
    inPlace->setDate(june10);
    root->addSubview(inPlace);
    QImage image = canvas.renderImage();
    EXPECT_EQ(qRed(image.pixel(5, 305)), 209) << "its panel where the screen puts it";
    // Time mode has the hours on the left and the minutes on the right, so x = 280 is over the
    // minutes and x = 90, used below, over the hours.
    shelltest::click(canvas, {280, 300 + 108 + shell::DatePickerPanel::rowHeight});
    EXPECT_EQ(inPlace->date(), june10 + minutes(1)) << "below the minutes: one minute on";
    shelltest::wheel(canvas, {90, 300 + 108}, 3);
    // Positive notches go forward: 12:31 becomes 15:31, with the minute from the click kept.
    EXPECT_EQ(inPlace->date(), june10 + hours(3) + minutes(1)) << "three notches on the hours";
    EXPECT_EQ(picker->date(), june10) << "the field's own picker is not on screen and stays put";
}

TEST(DatePickerPanelTest, DaysWrapInTheirMonthAndMonthsInTheirYear)
{
    shelltest::qtApplication();
    // The wheels show local time while the picker holds a UTC instant, so the expected values
    // below are an hour behind Madrid's winter clock.
    ASSERT_TRUE(kit::DeviceSettings::setTimeZone("Europe/Madrid"));
    kit::DatePicker picker;
    picker.setDatePickerMode(kit::DatePickerMode::dateAndTime);
    // 31 January 2021, 23:50 in Madrid (22:50 UTC).
    picker.setDate(sys_days(year(2021) / 1 / 31) + hours(22) + minutes(50));
    // The wheels are day, month, year, hour and minute, numbered 0 to 4. stepped() returns the
    // date a step would give and leaves the picker alone, so each line below starts again from 31
    // January, 23:50.
    shell::DatePickerPanel panel(picker);
    ASSERT_EQ(panel.parts().size(), 5u);
    // The month does not move on with the day: the result is 1 January, still 23:50 in Madrid.
    EXPECT_EQ(panel.stepped(0, 1), sys_days(year(2021) / 1 / 1) + hours(22) + minutes(50)) << "day 31 wraps to 1";
    // February 2021 has 28 days, so the day is brought down to the month's last and does not run
    // over into March.
    EXPECT_EQ(panel.stepped(1, 1), sys_days(year(2021) / 2 / 28) + hours(22) + minutes(50)) << "no 31 February";
    // The local day stays the 31st, but 00:50 in Madrid is 23:50 UTC on the day before, hence the
    // 30 in the expected value.
    EXPECT_EQ(panel.stepped(3, 1), sys_days(year(2021) / 1 / 30) + hours(23) + minutes(50)) << "hour 23 wraps to 0 of the same day";
    // 50 + 15 = 65 wraps to 5 and the hour is not carried: 23:05 in Madrid is 22:05 UTC.
    EXPECT_EQ(panel.stepped(4, 15), sys_days(year(2021) / 1 / 31) + hours(22) + minutes(5)) << "minutes wrap in the hour";
    // There is no fixture here to put the time zone back, so the test does it itself.
    kit::DeviceSettings::useProcessDefaults();
}

TEST_F(CanvasInputViewTest, ATextViewDrawsItsTextInItsColourInsideItsInsetsAndItsPlaceholderLabel)
{
    auto text = std::make_shared<kit::TextView>(kit::Rect(20, 300, 335, 150));
    // The top inset of 40 moves the first line down to y 340 and leaves room above it for the
    // label, which sits at the view's top.
    text->setTextContainerInset({40, 0, 8, 0});
    text->setFont(kit::Font::systemFont(17));
    text->setTextColor(kit::Color::pureRed());
    text->setText("Bring water and good shoes. We meet at the old bridge at nine in the morning.");
    auto hint = std::make_shared<kit::Label>(kit::Rect(5, 0, 200, 30));
    hint->setText("Description");
    text->addSubview(hint);
    root->addSubview(text);
    QImage image = canvas.renderImage();
    auto red = [](QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 120; };
    auto dark = [](QRgb pixel) { return qGray(pixel) < 100; };
    EXPECT_EQ(pixelsWhere(image, QRect(20, 300, 335, 40), red), 0) << "nothing inside the top inset";
    EXPECT_GT(pixelsWhere(image, QRect(20, 340, 335, 25), red), 40) << "the first line";
    // The second strip of 25 points begins where the first ends, so red ink in it shows that the
    // text went on to another line within the view's width.
    EXPECT_GT(pixelsWhere(image, QRect(20, 365, 335, 25), red), 40) << "wrapped onto a second line";
    EXPECT_EQ(pixelsWhere(image, QRect(20, 340, 5, 60), red), 0) << "the line-fragment padding";
    // Pure red has a brightness of 255 * 11 / 32, about 87, and would itself pass as dark. The
    // label is therefore looked for inside the top inset, where the check above found no red.
    EXPECT_GT(pixelsWhere(image, QRect(25, 300, 200, 30), dark), 20) << "the placeholder label, a subview";

    shelltest::click(canvas, {187, 420});
    ASSERT_TRUE(text->isEditing()) << "a click reaches the text view through the driver";
    // Where the click put the caret depends on how the desktop's font wrapped the text.
    shelltest::chord(canvas, Qt::Key_End, Qt::ControlModifier);
    // With the caret moved to the end of the text, the typed character has to become the last one.
    shelltest::typeText(canvas, "!");
    EXPECT_EQ(text->text().back(), '!');
}

}
