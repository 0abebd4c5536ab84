/*
 * Plays a person's typing into a text field and checks which delegate calls and control events
 * follow, in what order, and what becomes of the text. Tests act as the person through tap,
 * typeText, deleteBackward and pressReturn, and as the program through the setters. Recorder
 * gathers delegate calls and events in one log, and its flags steer the answers it gives the
 * field. Typing has no effect before editing has begun, so tests tap the field first, and the
 * fixture ends editing when a test is over.
 */
#include "kit/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every delegate call and control event in one list, in the order they come.
class Recorder : public kit::TextFieldDelegate {
public:
    explicit Recorder(kit::TextField& field) : m_field(field)
    {
        using E = kit::ControlEvent;
        for (auto [event, name] : {std::pair{E::editingDidBegin, "editingDidBegin"}, {E::editingChanged, "editingChanged"},
                 {E::editingDidEnd, "editingDidEnd"}, {E::editingDidEndOnExit, "editingDidEndOnExit"}}) {
            // The ids are kept because the destructor needs them to take the actions off again.
            m_actions.push_back(field.addAction(event, [this, name = std::string(name)] { log.push_back(name); }));
        }
        field.setDelegate(this);
    }
    // The field outlives the recorder: the fixture's destructor still resigns it after the test
    // body has ended. Left in place, the delegate pointer and the actions would then call into a
    // destroyed object.
    ~Recorder() override
    {
        m_field.setDelegate(nullptr);
        for (auto id : m_actions)
            m_field.removeAction(id);
    }

    bool textFieldShouldBeginEditing(kit::TextField&) override { log.push_back("shouldBegin"); return allowBegin; }
    void textFieldDidBeginEditing(kit::TextField&) override { log.push_back("didBegin"); }
    bool textFieldShouldEndEditing(kit::TextField&) override { log.push_back("shouldEnd"); return allowEnd; }
    void textFieldDidEndEditing(kit::TextField&) override { log.push_back("didEnd"); }
    bool textFieldShouldReturn(kit::TextField& field) override
    {
        log.push_back("shouldReturn");
        if (resignOnReturn)
            field.resignFirstResponder();
        return acceptReturn;
    }
    bool shouldChangeCharacters(kit::TextField&, kit::TextRange range, std::string_view text) override
    {
        // Written as location+length 'text': "1+0 'b'" inserts b at position 1, and "1+1 ''"
        // deletes the one character there.
        log.push_back("shouldChange " + std::to_string(range.location) + "+" + std::to_string(range.length) + " '" + std::string(text) + "'");
        // Refuses text that contains a digit. A deletion passes, as its text is empty.
        return text.find_first_of("0123456789") == std::string_view::npos;
    }

    std::vector<std::string> log;
    bool allowBegin = true;
    bool allowEnd = true;
    bool acceptReturn = true;
    bool resignOnReturn = false;

private:
    kit::TextField& m_field;
    std::vector<kit::Control::ActionId> m_actions;
};

class TextFieldTest : public testing::Test {
protected:
    TextFieldTest()
    {
        // The field must hang below root for root->endEditing to find it. Both exist by now, as
        // member initialisers run before this body.
        root->addSubview(field);
    }
    // Ends editing that a test left open while the field and its tree still exist.
    ~TextFieldTest() override { field->resignFirstResponder(); }

    std::shared_ptr<kit::View> root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    std::shared_ptr<kit::TextField> field = std::make_shared<kit::TextField>(kit::Rect(20, 100, 335, 40));
};

TEST_F(TextFieldTest, EditingEventsComeInThePlatformsOrder)
{
    Recorder recorder(*field);
    ASSERT_TRUE(field->tap());
    EXPECT_TRUE(field->isEditing());
    // Two characters count as two keystrokes: the delegate is asked about each one, and each is
    // followed by its own editingChanged.
    EXPECT_TRUE(field->typeText("ab"));
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_TRUE(field->resignFirstResponder());
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(field->text(), "a");
    EXPECT_EQ(recorder.log, (std::vector<std::string>{
        "shouldBegin", "didBegin", "editingDidBegin",
        "shouldChange 0+0 'a'", "editingChanged",
        "shouldChange 1+0 'b'", "editingChanged",
        "shouldChange 1+1 ''", "editingChanged",
        "shouldEnd", "didEnd", "editingDidEnd"}));
}

TEST_F(TextFieldTest, ARefusedKeystrokeChangesNothingAndSendsNoEvent)
{
    Recorder recorder(*field);
    field->tap();
    // Drops the entries from the start of editing, so the log holds only what typing causes.
    recorder.log.clear();
    // The refused 1 does not stop the rest: a and b go in, which gives "ab" and two change events.
    field->typeText("a1b");
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(std::count(recorder.log.begin(), recorder.log.end(), "editingChanged"), 2);
}

TEST_F(TextFieldTest, TheDelegateCanRefuseToBeginOrToEndEditingButAForcedEndWins)
{
    Recorder recorder(*field);
    recorder.allowBegin = false;
    EXPECT_FALSE(field->tap());
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(field->typeText("x"));

    // Lets editing begin, so that what follows tests the refusal to end alone.
    recorder.allowBegin = true;
    recorder.allowEnd = false;
    ASSERT_TRUE(field->tap());
    // Passing false respects the delegate's refusal, while true overrides it and still sends the
    // closing events.
    EXPECT_FALSE(root->endEditing(false));
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(root->endEditing(true));
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(recorder.log.back(), "editingDidEnd");
}

// One way of pressing return: the set-up comes first, the expected outcome last. An accepted
// return closes the keyboard if an action listens for editingDidEndOnExit or if the delegate
// resigns the field itself.
struct ReturnCase {
    const char* name;
    bool hasDelegate;
    bool delegateAccepts;
    bool delegateResigns;
    bool listensToEndOnExit;
    bool expectAccepted;
    bool expectStillEditing;
    int expectEndOnExitEvents;
};

class TextFieldReturnTest : public TextFieldTest, public testing::WithParamInterface<ReturnCase> {};

TEST_P(TextFieldReturnTest, PressingReturnAsksTheDelegate)
{
    const ReturnCase& c = GetParam();
    struct ReturnDelegate : kit::TextFieldDelegate {
        bool accepts = false;
        bool resigns = false;
        bool textFieldShouldReturn(kit::TextField& textField) override
        {
            // Resigns in the middle of the return key's handling, so the field has to cope with
            // editing ending inside its own delegate call.
            if (resigns)
                textField.resignFirstResponder();
            return accepts;
        }
    } delegate;
    delegate.accepts = c.delegateAccepts;
    delegate.resigns = c.delegateResigns;
    // Without a delegate the field treats the return as accepted.
    if (c.hasDelegate)
        field->setDelegate(&delegate);
    int endOnExit = 0;
    if (c.listensToEndOnExit)
        field->addAction(kit::ControlEvent::editingDidEndOnExit, [&] { ++endOnExit; });
    ASSERT_TRUE(field->tap());

    EXPECT_EQ(field->pressReturn(), c.expectAccepted) << c.name;
    EXPECT_EQ(field->isEditing(), c.expectStillEditing) << c.name;
    EXPECT_EQ(endOnExit, c.expectEndOnExitEvents) << c.name;
    // The delegate is a local and dies before the fixture's destructor resigns the field, so it is
    // detached here.
    field->setDelegate(nullptr);
}

// The third and fourth cases differ only in the listener, which alone decides whether the keyboard
// goes. In the second a listener is there too, but the refusal keeps its event from being sent.
// Tests are named by index because googletest does not allow the spaces and punctuation of the
// case names in a test name.
INSTANTIATE_TEST_SUITE_P(Cases, TextFieldReturnTest, testing::Values(
    // The form screens' rule: the field gives up the keyboard and the return is accepted.
    ReturnCase{"delegate resigns and accepts", true, true, true, false, true, false, 0},
    ReturnCase{"delegate refuses", true, false, false, true, false, true, 0},
    ReturnCase{"accepted, nothing listens: keyboard stays", true, true, false, false, true, true, 0},
    ReturnCase{"accepted with a listener: keyboard goes", true, true, false, true, true, false, 1},
    ReturnCase{"no delegate: accepted", false, false, false, true, true, false, 1}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST_F(TextFieldTest, TheProgramsChangesFireNothing)
{
    // Attached before the setters run, so any call or event they caused would show up in the log.
    Recorder recorder(*field);
    field->setText("Public");
    field->setPlaceholder("Email");
    field->setSecureTextEntry(true);
    field->setInputView(std::make_shared<kit::View>());
    EXPECT_EQ(field->text(), "Public");
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_FALSE(field->pressReturn());   // not editing: a person cannot reach the return key
}

TEST_F(TextFieldTest, SecureEntryShowsBulletsAndRetypingReplacesTheWholeText)
{
    field->setSecureTextEntry(true);
    ASSERT_TRUE(field->tap());
    // Six characters but seven bytes in UTF-8, so the six bullets show that characters are counted
    // and not bytes.
    field->typeText("pässwd");
    EXPECT_EQ(field->displayedText(), "\u2022\u2022\u2022\u2022\u2022\u2022");
    field->typeText("!");
    EXPECT_EQ(field->text(), "pässwd!");   // same editing session: appends

    // Ending and beginning again starts a new session, in which the first keystroke replaces the
    // hidden text: "pässwd!" becomes "x".
    field->resignFirstResponder();
    ASSERT_TRUE(field->tap());
    field->typeText("x");
    EXPECT_EQ(field->text(), "x");
}

TEST_F(TextFieldTest, PlainEntryAppendsAfterEditingBeginsAgain)
{
    // The counterpart to secure entry: plain text is kept when editing begins, so c is added to
    // "ab".
    field->setText("ab");
    ASSERT_TRUE(field->tap());
    field->typeText("c");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(field->displayedText(), "abc");
}

TEST_F(TextFieldTest, PlaceholderAndAttributedPlaceholderAreOneSetting)
{
    field->setPlaceholder("Birthday");
    ASSERT_TRUE(field->attributedPlaceholder());
    // A placeholder set as plain text reads back in attributed form, with no colour of its own.
    EXPECT_EQ(field->attributedPlaceholder()->foregroundColor, std::nullopt);
    field->setAttributedPlaceholder(kit::AttributedString{"Public", kit::Color::lightGray()});
    EXPECT_EQ(field->placeholder(), "Public");
    // Clearing one form clears the other, too.
    field->setPlaceholder(std::nullopt);
    EXPECT_EQ(field->attributedPlaceholder(), std::nullopt);
}

// One mode with the two answers expected of it: shownOtherwise is checked before the tap,
// shownWhileEditing after it.
struct LeftViewCase {
    kit::TextFieldViewMode mode;
    bool shownWhileEditing;
    bool shownOtherwise;
};

class TextFieldLeftViewTest : public TextFieldTest, public testing::WithParamInterface<LeftViewCase> {};

TEST_P(TextFieldLeftViewTest, TheModeDecidesWhenTheLeftViewShows)
{
    auto picture = std::make_shared<kit::View>(kit::Rect(0, 0, 70, 25));
    field->setLeftView(picture);
    field->setLeftViewMode(GetParam().mode);
    EXPECT_EQ(field->isLeftViewShown(), GetParam().shownOtherwise);
    // The hidden flag of the view must agree with isLeftViewShown, both before and after editing
    // begins.
    EXPECT_EQ(picture->isHidden(), !GetParam().shownOtherwise);
    ASSERT_TRUE(field->tap());
    EXPECT_EQ(field->isLeftViewShown(), GetParam().shownWhileEditing);
    EXPECT_EQ(picture->isHidden(), !GetParam().shownWhileEditing);
}

INSTANTIATE_TEST_SUITE_P(Modes, TextFieldLeftViewTest, testing::Values(
    LeftViewCase{kit::TextFieldViewMode::never, false, false},
    LeftViewCase{kit::TextFieldViewMode::always, true, true},
    LeftViewCase{kit::TextFieldViewMode::whileEditing, true, false},
    LeftViewCase{kit::TextFieldViewMode::unlessEditing, false, true}));

TEST_F(TextFieldTest, TheLeftViewSitsAtTheLeftEdgeCentredAndFollowsAnOverride)
{
    struct Padded : kit::TextField {
        using kit::TextField::TextField;
        double padding = 0;
        kit::Rect leftViewRect(kit::Rect bounds) const override
        {
            // Starts from the standard rectangle, so the centring is kept and only the x position
            // moves.
            kit::Rect rect = kit::TextField::leftViewRect(bounds);
            rect.origin.x += padding;
            return rect;
        }
    };
    auto padded = std::make_shared<Padded>(kit::Rect(0, 0, 200, 45));
    auto picture = std::make_shared<kit::View>(kit::Rect(0, 0, 70, 25));
    padded->setLeftView(picture);
    padded->setLeftViewMode(kit::TextFieldViewMode::always);
    // Centred in the height: (45 - 25) / 2 = 10. The view keeps its own size of 70 by 25.
    EXPECT_EQ(picture->frame(), kit::Rect(0, 10, 70, 25));
    EXPECT_EQ(picture->superview(), padded.get());

    padded->padding = 8;
    padded->setFrame(kit::Rect(0, 0, 200, 65));   // a layout pass picks the padding up
    // The padding moves x from 0 to 8, and the new height of 65 gives y = (65 - 25) / 2 = 20.
    EXPECT_EQ(picture->frame(), kit::Rect(8, 20, 70, 25));

    // Passing null takes the old view out of the field, even though the mode is still always.
    padded->setLeftView(nullptr);
    EXPECT_EQ(picture->superview(), nullptr);
    EXPECT_FALSE(padded->isLeftViewShown());
}

TEST_F(TextFieldTest, AFieldWithAPickerForAKeyboardCannotBeTypedInto)
{
    // With an input view set, editing can begin, but neither typing nor deleting gets through. The
    // return key is still accepted.
    field->setInputView(std::make_shared<kit::View>(kit::Rect(0, 0, 375, 216)));
    ASSERT_TRUE(field->tap());
    EXPECT_FALSE(field->typeText("Arts"));
    EXPECT_FALSE(field->deleteBackward());
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->pressReturn());
}

TEST_F(TextFieldTest, ADisabledFieldCannotTakeTheKeyboard)
{
    field->setEnabled(false);
    EXPECT_FALSE(field->canBecomeFirstResponder());
    EXPECT_FALSE(field->becomeFirstResponder());
    // Enabled again before it is hidden, so that hiding is the only reason left for the tap to
    // fail.
    field->setEnabled(true);
    field->setHidden(true);
    EXPECT_FALSE(field->tap());                   // a person cannot reach it
    EXPECT_TRUE(field->becomeFirstResponder());   // the program can
}

}
