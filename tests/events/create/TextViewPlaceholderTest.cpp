/*
 * Covers the placeholder label that setPlaceholder puts on a text view. On an empty view the first
 * call logs the text, adds a tagged label and makes the view its own delegate, which is how typing
 * and deleting hide and show the label. A view that already holds text gets no label and keeps its
 * delegate, and once a label exists a further call changes just its text and size. The order of
 * calls matters: a delegate set before installation is replaced, one set afterwards stays.
 */
#include "events/create/TextViewPlaceholder.h"

#include "kit/Application.h"
#include "kit/Label.h"
#include "base/Log.h"
#include "kit/UserDriver.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// Counts the change notices it receives, so a delegate that has been replaced can be recognised by
// a count that stays at 0.
class RecordingDelegate : public kit::TextViewDelegate {
public:
    void textViewDidChange(kit::TextView&) override { ++changes; }
    int changes = 0;
};

// The new-event form's description box, on screen so that a person can type into it.
class TextViewPlaceholderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The application object is shared between tests, so each one starts by dropping whatever
        // an earlier test left on it.
        kit::Application::shared().reset();
        screen = std::make_shared<kit::ViewController>();
        auto view = std::make_shared<kit::TextView>(kit::Rect(20, 200, 335, 120));
        // Set explicitly because the label takes over the view's font, and the expected line
        // height and text widths are computed from this size.
        view->setFont(kit::Font::systemFont(14));
        screen->view().addSubview(view);
        descriptionTextView = view.get();
        kit::Application::shared().window().setRootViewController(screen);
        kit::Application::shared().window().makeKeyAndVisible();
    }
    void TearDown() override { kit::Application::shared().reset(); }

    // Looked up on each call, so it follows the label's current state and gives null while there
    // is none.
    kit::Label* label() { return placeholderLabel(*descriptionTextView); }

    std::shared_ptr<kit::ViewController> screen;
    // Borrowed: the view belongs to the screen's view, and the screen member keeps that alive for
    // the whole test.
    kit::TextView* descriptionTextView = nullptr;
    kit::UserDriver user;
};

TEST_F(TextViewPlaceholderTest, OnAnEmptyViewALightGrayLabelShowsOnTheFirstLine)
{
    // Created before the call, so it catches the line that the installation logs.
    base::LogCapture capture;
    setPlaceholder(*descriptionTextView, "Description");

    EXPECT_THAT(capture.lines(), ElementsAre("text: \"\""));
    ASSERT_NE(label(), nullptr);
    EXPECT_EQ(descriptionTextView->viewWithTag(placeholderLabelTag), label());
    EXPECT_EQ(placeholder(*descriptionTextView), "Description");
    EXPECT_EQ(label()->text(), "Description");
    EXPECT_EQ(label()->textColor(), kit::Color::lightGray());
    EXPECT_EQ(label()->font(), kit::Font::systemFont(14));
    EXPECT_EQ(label()->textAlignment(), kit::TextAlignment::left);
    EXPECT_TRUE(label()->isVisible());
    // Padding 5 and inset top 8 by default: the label sits 2 points above the text.
    EXPECT_EQ(label()->frame(), kit::Rect(5, 6, 335 - 10, kit::Font::systemFont(14).lineHeight()));
}

TEST_F(TextViewPlaceholderTest, TypingHidesTheLabelAndDeletingEverythingShowsItAgain)
{
    RecordingDelegate earlier;
    // Set before the placeholder, so the installation has a delegate to replace.
    descriptionTextView->setDelegate(&earlier);
    setPlaceholder(*descriptionTextView, "Description");
    EXPECT_NE(descriptionTextView->delegate(), &earlier) << "the view becomes its own delegate";

    ASSERT_TRUE(user.type(*descriptionTextView, "Pi"));
    EXPECT_TRUE(label()->isHidden());
    // Two letters were typed, so the first deletion leaves "P" and the label stays hidden; the
    // second empties the view and brings it back.
    ASSERT_TRUE(descriptionTextView->deleteBackward());
    EXPECT_TRUE(label()->isHidden()) << "one character is left";
    ASSERT_TRUE(descriptionTextView->deleteBackward());
    EXPECT_FALSE(label()->isHidden());
    // Still 0 after two letters and two deletions: the replaced delegate is not told of changes
    // any more.
    EXPECT_EQ(earlier.changes, 0);
}

TEST_F(TextViewPlaceholderTest, AViewAlreadyHoldingTextGetsNoLabelAndKeepsItsDelegate)
{
    RecordingDelegate screenDelegate;
    descriptionTextView->setDelegate(&screenDelegate);
    descriptionTextView->setText("Concert in the square");
    base::LogCapture capture;

    setPlaceholder(*descriptionTextView, "Description");

    EXPECT_THAT(capture.lines(), ElementsAre("text: \"Concert in the square\""));
    EXPECT_EQ(label(), nullptr);
    EXPECT_TRUE(descriptionTextView->subviews().empty());
    // No placeholder is reported as nullopt, not as an empty string, so the call did not even
    // remember the text.
    EXPECT_EQ(placeholder(*descriptionTextView), std::nullopt);
    EXPECT_EQ(descriptionTextView->delegate(), &screenDelegate);

    // Emptied later, the next write installs it after all.
    descriptionTextView->setText("");
    // A second call is needed: the first one left nothing behind on the view that could react to
    // its being emptied.
    setPlaceholder(*descriptionTextView, "Description");
    EXPECT_EQ(placeholder(*descriptionTextView), "Description");
}

TEST_F(TextViewPlaceholderTest, ASecondWriteChangesTheTextAndSizeOnly)
{
    setPlaceholder(*descriptionTextView, "Description");
    kit::Label* first = label();
    RecordingDelegate later;
    // Set after the installation, so this shows whether a later write takes the delegate over
    // again. It must not.
    descriptionTextView->setDelegate(&later);
    // Starts after the first write, whose log line would otherwise be captured too; the second
    // write is expected to log nothing.
    base::LogCapture capture;

    setPlaceholder(*descriptionTextView, "What happens, and who may come");

    EXPECT_EQ(label(), first) << "still the one label";
    EXPECT_EQ(descriptionTextView->subviews().size(), 1u);
    EXPECT_EQ(label()->text(), "What happens, and who may come");
    // A rewrite sizes the label to the measured text, whereas after a layout its width follows the
    // view, as the next test shows.
    EXPECT_EQ(label()->frame().size, kit::Font::systemFont(14).measure("What happens, and who may come"));
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(descriptionTextView->delegate(), &later);
}

TEST_F(TextViewPlaceholderTest, ResizingTheViewKeepsTheLabelOnTheFirstLineAndAsWideAsTheText)
{
    setPlaceholder(*descriptionTextView, "Description");
    // Read before the resizing, since the height must stay the same while origin and width change.
    double height = label()->frame().height();

    // Inset and padding are changed first, so the layout caused by the new frame uses both.
    descriptionTextView->setTextContainerInset({20, 0, 8, 0});
    descriptionTextView->textContainer().lineFragmentPadding = 7;
    descriptionTextView->setFrame(kit::Rect(10, 200, 200, 90));
    // x is the padding, 7; y is the top inset less 2, 20 - 2 = 18; the width is the view's less
    // the padding on both sides, 200 - 14 = 186.
    EXPECT_EQ(label()->frame(), kit::Rect(7, 18, 200 - 14, height));

    // Changing the bounds alone must lay the label out as well: the width becomes 300 - 14 = 286
    // and the rest stays.
    descriptionTextView->setBounds(kit::Rect(0, 0, 300, 90));
    EXPECT_EQ(label()->frame(), kit::Rect(7, 18, 300 - 14, height));
}

}
