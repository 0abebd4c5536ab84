/*
 * Checks a text view's default layout values, when its delegate hears of editing, how changes of
 * size reach registered handlers and who owns the delegate. The fixture puts a fresh view into a
 * plain root view, and a counting delegate records the calls. Typing needs an editing session, so
 * the tests that type tap the view first, and the fixture ends the session afterwards.
 */
#include "kit/Label.h"
#include "kit/TextView.h"

#include <gtest/gtest.h>

namespace {

// Copies the view's text at each change, so a test sees every state in between and not just the
// final one.
class Counter : public kit::TextViewDelegate {
public:
    void textViewDidBeginEditing(kit::TextView&) override { ++began; }
    void textViewDidChange(kit::TextView& view) override { texts.push_back(view.text()); }
    void textViewDidEndEditing(kit::TextView&) override { ++ended; }
    int began = 0;
    int ended = 0;
    std::vector<std::string> texts;
};

class TextViewTest : public testing::Test {
protected:
    TextViewTest() { root->addSubview(view); }
    ~TextViewTest() override { view->resignFirstResponder(); }

    std::shared_ptr<kit::View> root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    std::shared_ptr<kit::TextView> view = std::make_shared<kit::TextView>(kit::Rect(20, 200, 335, 120));
};

TEST_F(TextViewTest, StartsWithThePlatformsInsetAndPadding)
{
    EXPECT_EQ(view->textContainerInset(), (kit::EdgeInsets{8, 0, 8, 0}));
    EXPECT_EQ(view->textContainer().lineFragmentPadding, 5);
    EXPECT_TRUE(view->isEditable());
}

TEST_F(TextViewTest, EveryKeystrokeOfAPersonTellsDidChangeButSetTextDoesNot)
{
    Counter counter;
    view->setDelegate(&counter);
    // The delegate is attached first, so the empty list shows that setText itself stays silent.
    view->setText("programmatic");
    EXPECT_TRUE(counter.texts.empty());
    EXPECT_FALSE(view->typeText("x"));   // not editing yet

    view->setText("");
    ASSERT_TRUE(view->tap());
    EXPECT_EQ(counter.began, 1);
    // Each character makes one call, and each erase removes one whole character. The two bytes of
    // "é" therefore go together, and "hé" returns to "h" in one step.
    view->typeText("hé");
    view->deleteBackward();
    view->deleteBackward();
    EXPECT_EQ(counter.texts, (std::vector<std::string>{"h", "hé", "h", ""}));
    view->resignFirstResponder();
    EXPECT_EQ(counter.ended, 1);
}

TEST_F(TextViewTest, ANonEditableViewCannotBeTypedInto)
{
    view->setEditable(false);
    EXPECT_FALSE(view->tap());
    EXPECT_FALSE(view->isEditing());
}

TEST_F(TextViewTest, BoundsChangesReachTheHandlersSoAnExtensionCanPlaceItsLabel)
{
    auto label = std::make_shared<kit::Label>();
    label->setTag(100);
    view->addSubview(label);
    // The handler finds the label by its tag and derives its frame from the view. With the default
    // inset and padding, x is 5, y is 8 - 2 = 6 and the width is 200 - 2 * 5 = 190.
    view->addBoundsChangeHandler([](kit::TextView& textView) {
        auto* found = textView.viewWithTag(100);
        double padding = textView.textContainer().lineFragmentPadding;
        found->setFrame(kit::Rect(padding, textView.textContainerInset().top - 2, textView.frame().width() - 2 * padding, 20));
    });
    view->setFrame(kit::Rect(20, 200, 200, 150));
    EXPECT_EQ(label->frame(), kit::Rect(5, 6, 190, 20));
    // Setting the bounds runs the handler too, and frame() already has the new width by then: 300
    // - 2 * 5 = 290.
    view->setBounds(kit::Rect(0, 0, 300, 150));
    EXPECT_EQ(label->frame(), kit::Rect(5, 6, 290, 20));
}

TEST_F(TextViewTest, ARetainedDelegateLivesWithTheViewUntilReplaced)
{
    auto own = std::make_shared<Counter>();
    std::weak_ptr<Counter> watch = own;
    // The pointer is moved in, so the test keeps no share of its own and the weak pointer shows
    // whether the view still holds the delegate.
    view->retainDelegate(std::move(own));
    ASSERT_FALSE(watch.expired());
    ASSERT_TRUE(view->tap());
    view->typeText("a");
    EXPECT_EQ(watch.lock()->texts.size(), 1u);

    Counter other;
    view->setDelegate(&other);
    EXPECT_TRUE(watch.expired());
    view->typeText("b");
    // The text typed under the first delegate stays, so the new one hears "ab" and not "b".
    EXPECT_EQ(other.texts, (std::vector<std::string>{"ab"}));
    // This delegate is local to the test and goes before the fixture's view does, so it is
    // detached here.
    view->setDelegate(nullptr);
}

}
