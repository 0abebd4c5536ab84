// What a screen reader is told of each kind of view: whether it stops there, the name it
// says, the value it reads and the traits, and how a layout's label and traits change
// them.

#include "kit/ActivityIndicatorView.h"
#include "kit/Annotation.h"
#include "kit/Button.h"
#include "kit/Image.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/PinAnnotationView.h"
#include "kit/SearchBar.h"
#include "kit/Switch.h"
#include "kit/TableViewCell.h"
#include "kit/TextField.h"
#include "kit/TextView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using kit::AccessibilityTraits;

// One view and what a reader should be told of it. `make` is a function, so the view is built when
// its test runs and not when the cases are registered. An empty `label` or `value` means there is
// nothing to say, and `traits` are flags joined with |.
struct SpokenCase {
    const char* name;
    std::function<std::shared_ptr<kit::View>()> make;
    bool element;
    std::string label;
    std::string value;
    AccessibilityTraits traits;
};

std::shared_ptr<kit::View> label(const std::string& text)
{
    auto view = std::make_shared<kit::Label>();
    view->setText(text);
    return view;
}

// Returned as a Button, not as a plain View, so that a case can go on to set its state before
// handing it over.
std::shared_ptr<kit::Button> button(const std::string& title)
{
    auto view = std::make_shared<kit::Button>();
    view->setTitle(title, kit::ControlState::normal);
    return view;
}

std::shared_ptr<kit::TextField> field(const std::string& placeholder, const std::string& text)
{
    auto view = std::make_shared<kit::TextField>();
    view->setPlaceholder(placeholder);
    view->setText(text);
    return view;
}

// With nullopt the picture has no description, which must make it decoration that the reader
// passes over.
std::shared_ptr<kit::ImageView> picture(std::optional<std::string> description)
{
    auto view = std::make_shared<kit::ImageView>(kit::Image::solid(4, 4, kit::Color::white()));
    view->setAccessibilityLabel(std::move(description));
    return view;
}

// A row as the event lists build theirs: a picture, a title, a date, and a hidden badge.
std::shared_ptr<kit::View> eventRow(std::optional<std::string> pictureDescription)
{
    auto cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::standard, "row");
    cell->contentView().addSubview(picture(std::move(pictureDescription)));
    cell->contentView().addSubview(label("Jazz in the square"));
    // The date sits one level deeper than the title, so the row's name has to be gathered from
    // nested views and not just from direct children.
    auto nested = std::make_shared<kit::View>();
    nested->addSubview(label("12 Jun 2026, 21:00"));
    cell->contentView().addSubview(nested);
    // The hidden "Full" and the empty label after it must add neither text nor a separator: the
    // name ends in "21:00" with no ", " behind it.
    auto hidden = label("Full");
    hidden->setHidden(true);
    cell->contentView().addSubview(hidden);
    cell->contentView().addSubview(label(""));
    return cell;
}

class SpokenTest : public testing::TestWithParam<SpokenCase> {};

// Expectations that do not stop the test are used throughout, so one run reports every property
// that is wrong for a view. The case's name is added to each because the generated test name is
// just a number.
TEST_P(SpokenTest, AScreenReaderIsToldWhatTheViewShows)
{
    const SpokenCase& c = GetParam();
    auto view = c.make();
    EXPECT_EQ(view->isAccessibilityElement(), c.element) << c.name;
    EXPECT_EQ(view->accessibilityLabel(), c.label) << c.name;
    EXPECT_EQ(view->accessibilityValue(), c.value) << c.name;
    EXPECT_EQ(view->accessibilityTraits(), c.traits) << c.name;
}

// Each case is turned into a test of its own. The last argument names them by position, case0,
// case1 and so on, since test names may not hold the spaces and apostrophes of the descriptions;
// "Log in" is therefore case3.
INSTANTIATE_TEST_SUITE_P(Kinds, SpokenTest, testing::Values(
    SpokenCase{"a label says its text", [] { return label("JOINED"); }, true, "JOINED", "", AccessibilityTraits::staticText},
    SpokenCase{"an empty label is no stop", [] { return label(""); }, false, "", "", AccessibilityTraits::staticText},
    SpokenCase{"a plain view lets the reader through", [] { return std::make_shared<kit::View>(); }, false, "", "",
               AccessibilityTraits::none},
    SpokenCase{"a button says its title", [] { return button("Log in"); }, true, "Log in", "", AccessibilityTraits::button},
    SpokenCase{"a disabled button says so and its disabled title",
               [] {
                   // The button has two titles, and the disabled state must pick "Wait" over the
                   // normal "Join". The notEnabled trait is added to the button trait and does not
                   // replace it.
                   auto view = button("Join");
                   view->setTitle("Wait", kit::ControlState::disabled);
                   view->setEnabled(false);
                   return view;
               },
               true, "Wait", "", AccessibilityTraits::button | AccessibilityTraits::notEnabled},
    SpokenCase{"a selected button says so",
               [] {
                   // No title is set for the selected state, so the normal one is still what is
                   // said.
                   auto view = button("Public");
                   view->setSelected(true);
                   return view;
               },
               true, "Public", "", AccessibilityTraits::button | AccessibilityTraits::selected},
    SpokenCase{"a button with only an image says its layout's label",
               [] {
                   // There is no title to fall back on, so the name can come from nowhere but the
                   // label set here.
                   auto view = std::make_shared<kit::Button>();
                   view->setImage(kit::Image::solid(4, 4, kit::Color::white()), kit::ControlState::normal);
                   view->setAccessibilityLabel("Choose photo");
                   return view;
               },
               true, "Choose photo", "", AccessibilityTraits::button},
    SpokenCase{"a picture nobody described is decoration", [] { return picture(std::nullopt); }, false, "", "",
               AccessibilityTraits::image},
    SpokenCase{"a described picture says its description", [] { return picture("Event photo"); }, true, "Event photo", "",
               AccessibilityTraits::image},
    SpokenCase{"a field is named by its placeholder and holds its text", [] { return field("User", "ana"); }, true, "User",
               "ana", AccessibilityTraits::none},
    SpokenCase{"a secure field never hands out its text",
               [] {
                   // The text "secret" is in the field, yet the value must be empty; the
                   // placeholder still names it.
                   auto view = field("Password", "secret");
                   view->setSecureTextEntry(true);
                   return view;
               },
               true, "Password", "", AccessibilityTraits::none},
    SpokenCase{"a field's layout label wins over its placeholder",
               [] {
                   // The label set here gives the name, while the value still comes from the text.
                   auto view = field("", "Lleida");
                   view->setAccessibilityLabel("Place");
                   return view;
               },
               true, "Place", "Lleida", AccessibilityTraits::none},
    SpokenCase{"a field that opens a screen is a button",
               [] {
                   // A field has no traits of its own, so the one set here is the whole result.
                   auto view = field("Place", "");
                   view->setAccessibilityTraits(AccessibilityTraits::button);
                   return view;
               },
               true, "Place", "", AccessibilityTraits::button},
    SpokenCase{"a label set back to none gives the placeholder again",
               [] {
                   // Setting nullopt takes the override away; it does not leave an empty name
                   // behind, so "Email" is said and not "Mail" or nothing.
                   auto view = field("Email", "");
                   view->setAccessibilityLabel("Mail");
                   view->setAccessibilityLabel(std::nullopt);
                   return view;
               },
               true, "Email", "", AccessibilityTraits::none},
    SpokenCase{"a search bar is a search field with its text",
               [] {
                   // Named and valued like a text field, but it brings its own searchField trait
                   // without the case setting one.
                   auto view = std::make_shared<kit::SearchBar>();
                   view->setPlaceholder("Search");
                   view->setText("Reus");
                   return view;
               },
               true, "Search", "Reus", AccessibilityTraits::searchField},
    SpokenCase{"a text view holds its text",
               [] {
                   // The name is given by the label here, as the case sets no placeholder; the
                   // text becomes the value.
                   auto view = std::make_shared<kit::TextView>();
                   view->setText("Bring a chair");
                   view->setAccessibilityLabel("Description");
                   return view;
               },
               true, "Description", "Bring a chair", AccessibilityTraits::none},
    SpokenCase{"a disabled switch says so",
               [] {
                   // Even with no name and no value a switch remains a stop, and its disabled
                   // state is reported.
                   auto view = std::make_shared<kit::Switch>();
                   view->setEnabled(false);
                   return view;
               },
               true, "", "", AccessibilityTraits::notEnabled},
    SpokenCase{"a row says its visible labels in order", [] { return eventRow(std::nullopt); }, true,
               "Jazz in the square, 12 Jun 2026, 21:00", "", AccessibilityTraits::none},
    SpokenCase{"a row says its described picture too", [] { return eventRow("Event photo"); }, true,
               "Event photo, Jazz in the square, 12 Jun 2026, 21:00", "", AccessibilityTraits::none},
    SpokenCase{"a selected row says so",
               [] {
                   // The text is in the cell's own textLabel this time, not in a subview added by
                   // the case, and it must be found as well. Selection shows in the traits and
                   // leaves the name unchanged.
                   auto cell = std::make_shared<kit::TableViewCell>();
                   cell->textLabel()->setText("Profile");
                   cell->setSelected(true);
                   return cell;
               },
               true, "Profile", "", AccessibilityTraits::selected},
    SpokenCase{"a stopped busy indicator is no stop", [] { return std::make_shared<kit::ActivityIndicatorView>(); }, false,
               "Busy", "", AccessibilityTraits::updatesFrequently},
    SpokenCase{"a turning busy indicator says busy",
               [] {
                   // Starting the animation changes just whether the reader stops here: name and
                   // trait are the same as for the stopped indicator in the case before.
                   auto view = std::make_shared<kit::ActivityIndicatorView>();
                   view->startAnimating();
                   return view;
               },
               true, "Busy", "", AccessibilityTraits::updatesFrequently},
    SpokenCase{"a pin says its annotation's title and subtitle",
               [] {
                   // The subtitle is handed over as the value and is not joined to the title,
                   // unlike the texts of a row.
                   auto annotation = std::make_shared<kit::PointAnnotation>();
                   annotation->setTitle("Jazz in the square");
                   annotation->setSubtitle("Music");
                   return std::make_shared<kit::PinAnnotationView>(annotation, "pin");
               },
               true, "Jazz in the square", "Music", AccessibilityTraits::button}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

// The observer is told of a change by each setter that alters something. The five calls before the
// observer is cleared give four changes: the first label, the traits, the hint and the element
// flag count one each, and repeating "Profile photo" counts none.
TEST(AccessibilityTest, ALayoutsLabelAndTraitsTellTheRendererToRedraw)
{
    // Only viewChanged is counted; subviewsChanged is left empty because no views are added here.
    struct Observer : kit::ViewObserver {
        int changes = 0;
        void viewChanged(kit::View&) override { ++changes; }
        void subviewsChanged(kit::View&) override {}
    } observer;
    // The observer is set on the class, not on one view, so it stays in place until it is
    // replaced.
    kit::View::setObserver(&observer);
    auto view = std::make_shared<kit::ImageView>();
    view->setAccessibilityLabel("Profile photo");
    view->setAccessibilityLabel("Profile photo");
    view->setAccessibilityTraits(AccessibilityTraits::button);
    view->setAccessibilityHint("Opens the photo library");
    // A described picture would otherwise be a stop, so this sets the explicit flag against the
    // one that follows from the label.
    view->setIsAccessibilityElement(false);
    // Cleared before `observer` goes out of scope, as the class would otherwise keep a pointer to
    // a dead local. Nothing between setting and clearing may return early, which is why no ASSERT
    // stands there.
    kit::View::setObserver(nullptr);
    EXPECT_EQ(observer.changes, 4) << "each change once, an unchanged label not at all";
    EXPECT_FALSE(view->isAccessibilityElement()) << "the layout's word wins over the label's";
    EXPECT_EQ(view->accessibilityHint(), "Opens the photo library");
}

}
