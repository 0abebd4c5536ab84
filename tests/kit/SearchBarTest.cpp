/*
 * Checks what a search bar tells its delegate: each edit by a person reports the whole text, while
 * text set by the program reports nothing. Typing works only once a tap has given the bar the
 * focus.
 */
#include "kit/SearchBar.h"

#include <gtest/gtest.h>

namespace {

class Fragments : public kit::SearchBarDelegate {
public:
    void textDidChange(kit::SearchBar&, const std::string& text) override { texts.push_back(text); }
    void searchButtonClicked(kit::SearchBar&) override { ++searches; }
    std::vector<std::string> texts;
    int searches = 0;
};

TEST(SearchBarTest, EveryChangeByAPersonTellsTheWholeNewText)
{
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    auto bar = std::make_shared<kit::SearchBar>();
    root->addSubview(bar);
    Fragments fragments;
    bar->setDelegate(&fragments);

    bar->setText("Madrid");   // the program's: tells nothing
    EXPECT_FALSE(bar->typeText("x"));
    bar->setText("");
    ASSERT_TRUE(bar->tap());
    // Typed text arrives one character at a time, giving "M" and then "Mé"; deleting takes the
    // whole é away, though it is two bytes in UTF-8.
    bar->typeText("Mé");
    bar->deleteBackward();
    bar->typeText("a");
    bar->clearByPerson();
    bar->clearByPerson();   // already empty: no change to tell
    EXPECT_TRUE(bar->pressSearch());
    EXPECT_EQ(fragments.texts, (std::vector<std::string>{"M", "Mé", "M", "Ma", ""}));
    EXPECT_EQ(fragments.searches, 1);
    bar->resignFirstResponder();
}

}
