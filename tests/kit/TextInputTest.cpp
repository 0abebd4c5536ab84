// Editing a text entry as a person does: the caret and the selection decide where typing,
// erasing and paste land; copy never hands out a secure text; undo takes back a typed word
// as one step and asks the delegate again.

#include "kit/SearchBar.h"
#include "kit/TextField.h"
#include "kit/TextView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kit::CaretStep;
using kit::Selecting;
using kit::TextRange;

// Notes each question before answering it, so a test can check both what was asked and in which
// order. An entry reads "location+length 'text'": "5+0 ','" inserts a comma at 5 and replaces
// nothing, while "5+1 ''" erases the one byte at 5.
class DigitRefuser : public kit::TextFieldDelegate {
public:
    bool shouldChangeCharacters(kit::TextField&, TextRange range, std::string_view text) override
    {
        asked.push_back(std::to_string(range.location) + "+" + std::to_string(range.length) + " '" + std::string(text) + "'");
        // One digit anywhere refuses the whole text offered, so a paste is taken or refused as a
        // unit. Erasing offers an empty text, which has no digit and passes unless refuseAll is
        // set.
        return refuseAll ? false : text.find_first_of("0123456789") == std::string_view::npos;
    }
    std::vector<std::string> asked;
    bool refuseAll = false;
};

class TextInputTest : public testing::Test {
protected:
    // The text is set before the delegate and the action are attached, so both start with nothing
    // recorded. The tap comes last and begins editing, which the editing calls in the tests depend
    // on.
    TextInputTest()
    {
        root->addSubview(field);
        field->setText("hello world");
        field->setDelegate(&delegate);
        field->addAction(kit::ControlEvent::editingChanged, [this] { ++changes; });
        field->tap();
    }
    // Editing ends while the delegate is still alive. The field was given a plain address, and the
    // delegate member, declared after the field, is destroyed before it, so the address is cleared
    // here.
    ~TextInputTest() override
    {
        field->resignFirstResponder();
        field->setDelegate(nullptr);
    }

    std::shared_ptr<kit::View> root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    std::shared_ptr<kit::TextField> field = std::make_shared<kit::TextField>(kit::Rect(20, 100, 335, 40));
    DigitRefuser delegate;
    int changes = 0;
};

TEST_F(TextInputTest, TypingAndErasingHappenAtTheCaretNotAtTheEnd)
{
    EXPECT_EQ(field->selectedRange(), (TextRange{11, 0})) << "editing begins with the caret after the text";
    // Offset 5 lies between "hello" and the space.
    ASSERT_TRUE(field->placeCaret(5, Selecting::no));
    ASSERT_TRUE(field->typeText(","));
    EXPECT_EQ(field->text(), "hello, world");
    // The comma moved the caret to 6, so erasing backward takes the byte at 5 and leaves the caret
    // there. Erasing forward then takes the space, now also at 5, which is why the delegate sees
    // "5+1 ''" twice.
    ASSERT_TRUE(field->deleteBackward());
    ASSERT_TRUE(field->deleteForward());
    EXPECT_EQ(field->text(), "helloworld");
    EXPECT_EQ(field->selectedRange(), (TextRange{5, 0}));
    EXPECT_EQ(delegate.asked, (std::vector<std::string>{"5+0 ','", "5+1 ''", "5+1 ''"}));
}

TEST_F(TextInputTest, ASelectionMadeWithShiftIsReplacedByTheFirstKeystroke)
{
    // Editing began with the caret at 11, so it has to go to the start before the five steps can
    // cover "hello".
    ASSERT_TRUE(field->moveCaret(CaretStep::start, Selecting::no));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(field->moveCaret(CaretStep::characterForward, Selecting::yes));
    EXPECT_EQ(field->copy(), "hello");
    // Typing asks the delegate once for each character. "J" replaces the five selected bytes at 0,
    // which leaves the caret at 1 with nothing selected, so "o" is a plain insertion there.
    ASSERT_TRUE(field->typeText("Jo"));
    EXPECT_EQ(field->text(), "Jo world");
    EXPECT_EQ(delegate.asked, (std::vector<std::string>{"0+5 'J'", "1+0 'o'"}));

    // An arrow without Shift collapses a selection to its edge before it moves anything.
    ASSERT_TRUE(field->select({3, 5}));
    // The selection covers 3 up to 8, and a step backward goes to its near edge. Stepping from
    // that edge as well would have given 2.
    ASSERT_TRUE(field->moveCaret(CaretStep::characterBackward, Selecting::no));
    EXPECT_EQ(field->selectedRange(), (TextRange{3, 0}));
}

TEST_F(TextInputTest, TheCaretNeverLandsInsideAMultiByteCharacter)
{
    // Offsets count bytes: "a" is at 0, "ñ" fills 1 and 2, and "b" is at 3, so 2 is the one offset
    // here that would split a character.
    field->setText("añb");
    ASSERT_TRUE(field->placeCaret(2, Selecting::no));   // between the two bytes of ñ
    EXPECT_EQ(field->selectedRange(), (TextRange{1, 0}));
    // One step forward passes both bytes of "ñ", from 1 to 3, and the erase that follows removes
    // both, or half a character would stay in the text.
    ASSERT_TRUE(field->moveCaret(CaretStep::characterForward, Selecting::no));
    EXPECT_EQ(field->selectedRange(), (TextRange{3, 0}));
    ASSERT_TRUE(field->deleteBackward());
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(TextInputTest, PasteIsOneChangeOverTheSelectionAndCutTakesTheSelectionAway)
{
    // Offset 6 with length 5 is "world"; the space before it stays behind after the cut.
    ASSERT_TRUE(field->select({6, 5}));
    EXPECT_EQ(field->cut(), "world");
    EXPECT_EQ(field->text(), "hello ");
    ASSERT_TRUE(field->paste("there"));
    EXPECT_EQ(field->text(), "hello there");
    // The cut counts as one change and the paste as another, although the paste brought five
    // characters.
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(field->copy()) << "nothing is selected";
    // The paste reports true even though the delegate refuses it, so the refusal shows only in the
    // unchanged text.
    EXPECT_TRUE(field->paste("4ever"));
    EXPECT_EQ(field->text(), "hello there") << "the delegate refuses digits in a paste too";
}

TEST_F(TextInputTest, AFieldTakesPastedLinesAsOneAndDropsTheLastLineBreak)
{
    ASSERT_TRUE(field->selectAll());
    // The carriage return and the line feed each become a space, hence the two spaces before
    // "Girona", while the line break at the very end is dropped and leaves no trailing space.
    ASSERT_TRUE(field->paste("Carrer Major\r\nGirona\n"));
    EXPECT_EQ(field->text(), "Carrer Major  Girona");
}

TEST_F(TextInputTest, ASecureFieldTakesAPastedPasswordButNeverHandsItOut)
{
    field->setSecureTextEntry(true);
    // Editing is ended and begun again so that the next paste is the first one of a new editing
    // session, with the field already secure.
    field->resignFirstResponder();
    field->tap();
    ASSERT_TRUE(field->paste("s3cret-pass"));
    EXPECT_EQ(field->text(), "hello world") << "the delegate refused the digit";
    delegate.asked.clear();
    field->setDelegate(nullptr);
    // The refused paste changed nothing and did not use up the replacement of the whole text.
    // Otherwise this paste would land at the caret and keep "hello world".
    ASSERT_TRUE(field->paste("secret pass"));
    EXPECT_EQ(field->text(), "secret pass") << "the first paste after editing began again replaces the whole text";
    // With everything selected, the empty answers from copy and cut can't be put down to a missing
    // selection.
    ASSERT_TRUE(field->selectAll());
    EXPECT_FALSE(field->copy());
    EXPECT_FALSE(field->cut());
    EXPECT_EQ(field->text(), "secret pass");
}

TEST_F(TextInputTest, UndoTakesBackATypedWordInOneStepAndRedoBringsItBack)
{
    ASSERT_TRUE(field->typeText("!!"));
    // Moving the caret closes the step that holds "!!", so the typing that follows starts a step
    // of its own.
    ASSERT_TRUE(field->placeCaret(0, Selecting::no));
    ASSERT_TRUE(field->typeText("oh "));
    EXPECT_EQ(field->text(), "oh hello world!!");
    ASSERT_TRUE(field->undo());
    EXPECT_EQ(field->text(), "hello world!!") << "the word typed after the caret moved is one step";
    ASSERT_TRUE(field->undo());
    EXPECT_EQ(field->text(), "hello world");
    EXPECT_FALSE(field->undo()) << "the program's text is where the history starts";
    ASSERT_TRUE(field->redo());
    EXPECT_EQ(field->text(), "hello world!!");
    // The two marks return at 11, the length of "hello world", and are selected together.
    EXPECT_EQ(field->selectedRange(), (TextRange{11, 2})) << "what came back is selected";

    // Typing replaces the selected "!!", giving "hello world?". The step that typed "oh " had been
    // undone but not redone, so there was still something to redo until this keystroke.
    ASSERT_TRUE(field->typeText("?"));
    EXPECT_FALSE(field->redo()) << "a new change forgets what was undone";
    // Set only now, because the typing and the undo steps above need a delegate that agrees.
    delegate.refuseAll = true;
    EXPECT_FALSE(field->undo()) << "the delegate may refuse an undo as any change";
    EXPECT_EQ(field->text(), "hello world?");
}

TEST_F(TextInputTest, NothingIsEditedWhileTheEntryIsNotBeingEditedOrAPickerHasTheKeys)
{
    field->resignFirstResponder();
    EXPECT_FALSE(field->placeCaret(0, Selecting::no));
    EXPECT_FALSE(field->paste("x"));
    EXPECT_FALSE(field->selectAll());
    // An input view takes the place of the keyboard. The tap still begins editing, but changes to
    // the text through paste are refused.
    field->setInputView(std::make_shared<kit::View>(kit::Rect(0, 0, 375, 216)));
    field->tap();
    EXPECT_FALSE(field->paste("x"));
    EXPECT_FALSE(field->undo());
    EXPECT_TRUE(field->selectAll()) << "selecting needs no keys";
    EXPECT_EQ(field->text(), "hello world");
}

// The same editing reaches text views and search bars, through their own delegates.
TEST(TextInputEntriesTest, TextViewsAndSearchBarsEditAtTheCaretAndTellTheirDelegates)
{
    // Keeps the text as it stands after each reported change, so the order of the calls can be
    // checked too.
    struct BarListener : kit::SearchBarDelegate {
        void textDidChange(kit::SearchBar&, const std::string& text) override { texts.push_back(text); }
        std::vector<std::string> texts;
    } listener;
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    auto bar = std::make_shared<kit::SearchBar>();
    auto view = std::make_shared<kit::TextView>(kit::Rect(0, 100, 375, 200));
    root->addSubview(bar);
    root->addSubview(view);
    bar->setDelegate(&listener);
    // The listener is already attached here, yet its list starts with "Sant Girona": text set by
    // the program is not reported.
    bar->setText("Girona");
    ASSERT_TRUE(bar->tap());
    ASSERT_TRUE(bar->placeCaret(0, Selecting::no));
    ASSERT_TRUE(bar->paste("Sant "));
    // The undo is reported like any other change, which gives the second entry in the list.
    ASSERT_TRUE(bar->undo());
    EXPECT_EQ(listener.texts, (std::vector<std::string>{"Sant Girona", "Girona"}));

    view->setText("line one\nline two");
    ASSERT_TRUE(view->tap());
    // The caret is at the end of the text after the tap, so the new line follows "line two", and
    // both the leading and the closing line break are kept.
    ASSERT_TRUE(view->paste("\nline three\n"));
    EXPECT_EQ(view->text(), "line one\nline two\nline three\n") << "a text view keeps its lines";
    ASSERT_TRUE(view->undo());
    // After the undo, offset 5 with length 3 is "one" in the first line, so the typed "1" replaces
    // just that word.
    ASSERT_TRUE(view->select({5, 3}));
    ASSERT_TRUE(view->typeText("1"));
    EXPECT_EQ(view->text(), "line 1\nline two");
    bar->setDelegate(nullptr);
    view->resignFirstResponder();
}

}
