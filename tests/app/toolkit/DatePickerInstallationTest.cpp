/*
 * Drives a small form through installing a date picker with the settings of four screens. When
 * editing begins, the form installs a picker as the field's input view and a toolbar as its
 * accessory view, and the wheels and buttons come back to it through three callbacks. Each
 * ScreenCase row holds the settings together with the mode, limit, colours and buttons expected
 * from them. The fixture fixes the locale to en_US and the zone to Madrid, so the tests can
 * compare literal texts.
 */
#include "app/toolkit/DateConventions.h"
#include "app/toolkit/DatePickerInstallation.h"
#include "app/toolkit/ToolkitViewController.h"

#include "kit/Application.h"
#include "kit/DatePicker.h"
#include "kit/DeviceSettings.h"
#include "kit/TextField.h"
#include "kit/Toolbar.h"
#include "kit/UserDriver.h"
#include "kit/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono;

namespace {

using Style = kit::BarButtonItemStyle;

// A form with one date field whose editing installs the picker, as every form wires it:
// its value-changed action writes the picked date in the field's convention.
class DateFormScreen : public ToolkitViewController {
public:
    DateFormScreen(DatePickerSettings settings, DateConvention convention)
        : m_settings(std::move(settings)), m_convention(convention)
    {
    }

    // Null until viewDidLoad has run, and not owning: the field lives as long as the view
    // hierarchy holds it.
    kit::TextField* dateTextField = nullptr;
    int saves = 0;
    int cancels = 0;
    int valueChanges = 0;

protected:
    void viewDidLoad() override
    {
        auto field = std::make_shared<kit::TextField>(kit::Rect(20, 100, 335, 40));
        // The action fires at each start of editing, not once per screen, so every editing runs
        // the installation again.
        field->addAction(kit::ControlEvent::editingDidBegin, [this] { datePicker(); });
        dateTextField = field.get();
        view().addSubview(field);
    }

private:
    void datePicker()
    {
        // The callbacks are given in the order save, cancel, value changed. Only a weak reference
        // to the picker is kept, and each installation overwrites the previous one.
        m_picker = installDatePicker(*dateTextField, m_settings,
                                     {[this] { savePicker(); }, [this] { cancelPicker(); }, [this] { datePickerValueChanged(); }});
    }
    void datePickerValueChanged()
    {
        // Counted before the picker is looked up, so the tests see each call even if there is no
        // picker left to read.
        ++valueChanges;
        // If the picker is already gone, the field keeps its text.
        if (auto picker = m_picker.lock())
            dateTextField->setText(dateText(picker->date(), m_convention));
    }
    void savePicker()
    {
        // Saving writes no text, because each turn of the wheels has already done so. Saving
        // without turning them leaves the field as it was.
        ++saves;
        dateTextField->resignFirstResponder();
    }
    void cancelPicker()
    {
        ++cancels;
        // Cancelling empties the field; it does not bring back the text that was there before
        // editing began.
        dateTextField->setText("");
        dateTextField->resignFirstResponder();
    }

    DatePickerSettings m_settings;
    DateConvention m_convention;
    std::weak_ptr<kit::DatePicker> m_picker;
};

struct Item {
    std::string title;   // empty for the flexible space
    Style style;
    // Lets a test compare whole item lists with one EXPECT_EQ, which covers order, titles and
    // styles together.
    bool operator==(const Item&) const = default;
};

// One screen's settings and what they must produce. The limit names the bound expected to be the
// current time; the opposite bound must stay unset. An empty pickerBackground means that the
// picker has no background colour.
struct ScreenCase {
    const char* name;
    DatePickerSettings settings;
    kit::DatePickerMode mode;
    DateLimit limit;
    kit::Color tint;
    std::vector<Item> items;
    std::optional<kit::Color> pickerBackground;
    DateConvention convention;
};

// Must stay above screenCases: objects in one file are initialised in order of definition, and the
// table copies this one.
const Item space{"", Style::plain};

// The search row is the odd one out: it alone has a Cancel button, a done-style button and a
// picker background.
const ScreenCase screenCases[] = {
    {"SignUpBirthday", DatePickerSettings::signUpBirthday(), kit::DatePickerMode::date, DateLimit::latestIsNow,
     kit::Color::systemBlue(), {{"Save", Style::plain}, space}, std::nullopt, DateConvention::birthday},
    {"ProfileBirthday", DatePickerSettings::profileBirthday(), kit::DatePickerMode::date, DateLimit::latestIsNow,
     kit::Color::pureBlue(), {{"Done", Style::plain}, space}, std::nullopt, DateConvention::birthday},
    {"NewEventDate", DatePickerSettings::newEventDate(), kit::DatePickerMode::dateAndTime, DateLimit::earliestIsNow,
     kit::Color::pureBlue(), {{"Save", Style::plain}, space}, std::nullopt, DateConvention::eventDate},
    {"SearchDate", DatePickerSettings::searchDate(), kit::DatePickerMode::dateAndTime, DateLimit::earliestIsNow,
     kit::Color::pureBlue(), {{"Save", Style::done}, space, {"Cancel", Style::plain}}, kit::Color::white(),
     DateConvention::eventDate},
};

std::vector<Item> itemsOf(const kit::Toolbar& toolbar)
{
    std::vector<Item> items;
    for (const auto& item : toolbar.items()) {
        if (item->systemItem() == kit::BarButtonSystemItem::flexibleSpace)
            items.push_back(space);
        else
            items.push_back({item->title().value_or("?"), item->style()});
    }
    return items;
}

class DatePickerInstallationTest : public testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kit::DeviceSettings::setLocale("en_US").ok());
        // Madrid is one hour ahead of UTC in winter, which the hour arithmetic in the tests relies
        // on.
        ASSERT_TRUE(kit::DeviceSettings::setTimeZone("Europe/Madrid").ok());
        kit::Application::shared().reset();
        screen = std::make_shared<DateFormScreen>(GetParam().settings, GetParam().convention);
        // The window has to show the screen before a test begins editing, since the field is
        // created only when the view loads.
        kit::Application::shared().window().setRootViewController(screen);
        kit::Application::shared().window().makeKeyAndVisible();
    }
    void TearDown() override
    {
        kit::Application::shared().reset();
        kit::DeviceSettings::useProcessDefaults();
    }

    // Uses EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a
    // value. The cast gives null when the input view is not a date picker, which a caller can
    // assert on.
    kit::DatePicker* beginEditing()
    {
        EXPECT_TRUE(user.beginEditing(*screen->dateTextField));
        return dynamic_cast<kit::DatePicker*>(screen->dateTextField->inputView().get());
    }
    kit::Toolbar* toolbar() { return dynamic_cast<kit::Toolbar*>(screen->dateTextField->inputAccessoryView().get()); }

    std::shared_ptr<DateFormScreen> screen;
    kit::UserDriver user;
};

TEST_P(DatePickerInstallationTest, EditingTheFieldInstallsThePickerAndToolbarOfTheScreen)
{
    const ScreenCase& c = GetParam();
    // The limit is the time of installation, which a test cannot know exactly, so it is bracketed
    // by clock readings taken on both sides.
    auto before = system_clock::now();
    kit::DatePicker* picker = beginEditing();
    auto after = system_clock::now();
    ASSERT_NE(picker, nullptr);

    EXPECT_EQ(picker->datePickerMode(), c.mode);
    auto limit = c.limit == DateLimit::latestIsNow ? picker->maximumDate() : picker->minimumDate();
    // The bound the screen does not limit. A birthday picker has a latest date but no earliest
    // one; an event picker is the other way round.
    auto other = c.limit == DateLimit::latestIsNow ? picker->minimumDate() : picker->maximumDate();
    ASSERT_TRUE(limit.has_value());
    EXPECT_GE(*limit, before);
    EXPECT_LE(*limit, after);
    EXPECT_FALSE(other.has_value());
    EXPECT_EQ(picker->backgroundColor(), c.pickerBackground);

    kit::Toolbar* bar = toolbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->barStyle(), kit::BarStyle::standard);
    EXPECT_EQ(bar->tintColor(), c.tint);
    EXPECT_EQ(bar->frame().size, (kit::Size{kit::Toolbar::phoneWidth, kit::Toolbar::barHeight}));
    EXPECT_TRUE(bar->isUserInteractionEnabled());
    EXPECT_EQ(bar->lastItemsAnimation(), kit::Animated::no);
    EXPECT_EQ(itemsOf(*bar), c.items);

    EXPECT_EQ(screen->dateTextField->text(), "") << "nothing is written until the wheels move";
}

TEST_P(DatePickerInstallationTest, TurningTheWheelsWritesTheDateInTheFieldsConvention)
{
    const ScreenCase& c = GetParam();
    kit::DatePicker* picker = beginEditing();
    ASSERT_NE(picker, nullptr);

    // A birthday in the past, an event in the future: both inside the picker's range.
    auto picked = c.convention == DateConvention::birthday ? sys_days(1990y / March / 5) + 10h + 17min
                                                           : sys_days(2031y / December / 21) + 20h + 30min;
    ASSERT_TRUE(user.spinDatePicker(*picker, picked));
    EXPECT_EQ(screen->valueChanges, 1) << "one turn, one call of the screen's action";

    const std::string& text = screen->dateTextField->text();
    if (c.convention == DateConvention::birthday) {
        EXPECT_EQ(text, "Mar 5, 1990");
        // Midnight of 5 March in Madrid is 23:00 UTC on the 4th, hence one hour less than the UTC
        // day. The 10:17 that was picked is dropped.
        EXPECT_EQ(birthdayFromText(text), sys_days(1990y / March / 5) - 1h) << "midnight in Madrid";
    } else {
        // The picked 20:30 UTC is 21:30 in Madrid, written as 9:30. The search stops there, so
        // whatever separates the time from its PM mark is not checked.
        EXPECT_NE(text.find("Dec 21, 2031, 9:30"), std::string::npos) << text;
        EXPECT_EQ(eventDateFromText(text), picked);
    }
}

TEST_P(DatePickerInstallationTest, TheToolbarButtonsCallTheScreenAndEachEditingGetsAFreshPicker)
{
    const ScreenCase& c = GetParam();
    kit::DatePicker* first = beginEditing();
    // The first item is the Save or Done button in each of the four cases.
    ASSERT_TRUE(user.tapBarButton(*toolbar()->items().front()));
    EXPECT_EQ(screen->saves, 1);
    EXPECT_FALSE(screen->dateTextField->isEditing());

    // The save above ended the editing, so this begins a new one and goes through the installation
    // a second time.
    kit::DatePicker* second = beginEditing();
    EXPECT_NE(first, second);
    // Three items means save, space and cancel, so the last one can be tapped as Cancel.
    if (c.items.size() == 3) {
        // Without some text in the field, the check that cancelling clears it would pass even if
        // nothing happened.
        screen->dateTextField->setText("Dec 21, 2031, 9:30 PM");
        ASSERT_TRUE(user.tapBarButton(*toolbar()->items().back()));
        EXPECT_EQ(screen->cancels, 1);
        EXPECT_EQ(screen->dateTextField->text(), "");
    }
    // Still the one save from the first editing: cancelling must not count as saving.
    EXPECT_EQ(screen->saves, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, DatePickerInstallationTest, testing::ValuesIn(screenCases),
                         [](const auto& param) { return std::string(param.param.name); });

}
