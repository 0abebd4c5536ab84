// Editing text on the canvas as on any desktop, through real Qt mouse and key events: the
// caret goes where the click fell and where the keys take it, a drag or a double click
// selects and typing replaces the selection, the desktop's clipboard pastes into a secure
// field but never receives its text, undo takes typing back, and a text longer than its
// field scrolls so that the caret and the newest characters stay in sight.

#include "ShellTestSupport.h"

#include "shell/QtConversions.h"
#include "shell/TextEntryLayout.h"

#include "kit/TextField.h"
#include "kit/TextView.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>

#include <gtest/gtest.h>

namespace {

// Edits two text fields and a text view with clicks, drags, keys and menu choices, and checks the
// text, the selection and the clipboard after each step. Click positions are computed from the
// field's own layout and font, so a test can aim at a place between two characters. Steps within a
// test build on each other: each starts from the caret, selection and text that the one before it
// left. The scrolling tests take a new layout after a key moves the caret and ask which offset
// lies at the field's edges.
class CanvasEditingTest : public shelltest::WithQt, public ::testing::Test {
protected:
    CanvasEditingTest()
    {
        kit::Application::shared().reset();
        screen->setView(root);
        root->addSubview(field);
        root->addSubview(secret);
        root->addSubview(notes);
        field->setBorderStyle(kit::TextBorderStyle::roundedRect);
        // In this text "hello" takes offsets 0 to 5 and "world" 6 to 11, which the offsets in the
        // tests rely on.
        field->setText("hello world");
        secret->setSecureTextEntry(true);
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        // Twice the window's 375 by 667 points. The positions passed to the click helpers stay in
        // points.
        canvas.resize(750, 1334);
    }
    ~CanvasEditingTest() override { kit::Application::shared().reset(); }

    // The point on the screen just before byte `offset` of the field's text, on its line.
    kit::Point screenPointBefore(const kit::TextField& entry, std::size_t offset)
    {
        // The layout's rectangles are relative to the field, so the field's origin is added below.
        // Only the width of the text before the offset is measured, so this holds for a field that
        // has not scrolled.
        auto layout = shell::TextEntryLayout::of(entry);
        QFontMetricsF metrics(layout->font());
        // The offset counts bytes of UTF-8 and must not fall inside a character. For 5 the advance
        // is the width of "hello".
        double x = layout->textRect().left() + metrics.horizontalAdvance(QString::fromStdString(entry.text().substr(0, offset)));
        // The extra half point keeps the click off the exact boundary between two characters.
        return {entry.frame().x() + x + 0.5, entry.frame().y() + entry.frame().height() / 2};
    }

    kit::Window& window = kit::Application::shared().window();
    std::shared_ptr<kit::ViewController> screen = std::make_shared<kit::ViewController>();
    std::shared_ptr<kit::View> root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    std::shared_ptr<kit::TextField> field = std::make_shared<kit::TextField>(kit::Rect(20, 100, 335, 40));
    std::shared_ptr<kit::TextField> secret = std::make_shared<kit::TextField>(kit::Rect(20, 160, 335, 40));
    std::shared_ptr<kit::TextView> notes = std::make_shared<kit::TextView>(kit::Rect(20, 220, 335, 120));
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
};

TEST_F(CanvasEditingTest, AClickPlacesTheCaretWhereItFellAndTheKeysMoveIt)
{
    shelltest::click(canvas, screenPointBefore(*field, 5));
    ASSERT_TRUE(field->isEditing());
    // A caret is a selection of length 0, here at offset 5 between "hello" and the space.
    EXPECT_EQ(field->selectedRange(), (kit::TextRange{5, 0}));
    shelltest::typeText(canvas, ",");
    EXPECT_EQ(field->text(), "hello, world");

    // Home goes to 0 and Right to 1, so Delete removes the "e" that follows the caret.
    shelltest::key(canvas, Qt::Key_Home);
    shelltest::key(canvas, Qt::Key_Right);
    shelltest::key(canvas, Qt::Key_Delete);
    EXPECT_EQ(field->text(), "hllo, world");
    shelltest::key(canvas, Qt::Key_End);
    // The text "hllo, world" has 11 bytes, so the selection runs from 11 back to 6.
    shelltest::chord(canvas, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(field->editing().selectedText(), "world") << "Ctrl+Shift+Left selects the word before the caret";
    shelltest::key(canvas, Qt::Key_Left);
    EXPECT_EQ(field->selectedRange(), (kit::TextRange{6, 0})) << "Left collapses the selection to its start";
    // The caret at 6 is the fixed end, and the click before offset 1 selects bytes 1 to 6.
    shelltest::click(canvas, screenPointBefore(*field, 1), Qt::ShiftModifier);
    EXPECT_EQ(field->editing().selectedText(), "llo, ") << "Shift+click extends the selection to the click";
}

TEST_F(CanvasEditingTest, TextComposedByAnInputMethodIsTypedAtTheCaret)
{
    shelltest::click(canvas, screenPointBefore(*field, 5));
    // An input method delivers finished text in an event of its own and not as key presses, so the
    // event is sent straight to the canvas.
    QInputMethodEvent composed;
    composed.setCommitString(QString::fromUtf8("\u00e8"));
    QCoreApplication::sendEvent(&canvas, &composed);
    EXPECT_EQ(field->text(), "hello\u00e8 world");
}

TEST_F(CanvasEditingTest, ADraggedOrDoubleClickedSelectionIsReplacedByTyping)
{
    // The click starts the editing, so the drag acts on a field that already has the caret.
    shelltest::click(canvas, screenPointBefore(*field, 0));
    shelltest::drag(canvas, screenPointBefore(*field, 0), screenPointBefore(*field, 5), 4);
    EXPECT_EQ(field->editing().selectedText(), "hello");
    shelltest::typeText(canvas, "Bye");
    EXPECT_EQ(field->text(), "Bye world");

    // In "Bye world" offset 6 lies between "o" and "r", and the double click takes the whole word
    // around it, 4 to 9.
    shelltest::doubleClick(canvas, screenPointBefore(*field, 6));
    EXPECT_EQ(field->editing().selectedText(), "world");
    shelltest::typeText(canvas, "all");
    EXPECT_EQ(field->text(), "Bye all");
    // One undo removes all three typed letters and restores the word they replaced, so the
    // replacement and the typing form one step.
    shelltest::chord(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "Bye world") << "Ctrl+Z takes the typed word back";
    shelltest::chord(canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(field->text(), "Bye all") << "Ctrl+Shift+Z brings it back";
}

TEST_F(CanvasEditingTest, APasswordPastesFromTheClipboardIntoASecureFieldAndNeverCopiesOut)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is shared with the other tests, so each text this test relies on is set here
    // first.
    clipboard->setText("correct horse");
    shelltest::click(canvas, {187, 180});
    ASSERT_TRUE(secret->isEditing());
    shelltest::chord(canvas, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(secret->text(), "correct horse");
    // The caret stands after the first paste, so the second one is appended.
    shelltest::chord(canvas, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(secret->text(), "correct horsecorrect horse") << "Shift+Insert pastes too";

    // A marker text: had copy or cut written to the clipboard, it would no longer be there.
    clipboard->setText("untouched");
    // Everything is selected first, so that copy and cut would have something to take.
    shelltest::chord(canvas, Qt::Key_A, Qt::ControlModifier);
    shelltest::chord(canvas, Qt::Key_C, Qt::ControlModifier);
    shelltest::chord(canvas, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "untouched") << "a secure field's text never reaches the clipboard";
    std::vector<std::string> offered;
    // The chooser stands in for the menu: it receives the titles on offer and returns the one
    // picked, or nothing to close the menu without a choice.
    canvas.setMenuChooser([&](const std::vector<std::string>& titles, QPoint) -> std::optional<std::string> {
        offered = titles;
        return std::nullopt;
    });
    // The right click keeps the selection made above, which is why "Delete" is among the titles.
    shelltest::rightClick(canvas, {187, 180});
    EXPECT_EQ(offered, (std::vector<std::string>{"Undo", "Redo", "Delete", "Paste", "Select All"})) << "no cut or copy offered";
    EXPECT_EQ(secret->text(), "correct horsecorrect horse") << "and a refused cut erases nothing";
    EXPECT_TRUE(canvas.isShowingRefusal());

    // An ordinary field copies to the same clipboard.
    shelltest::click(canvas, {187, 120});
    // The same keys now work on the ordinary field, which shows that it was the secure field that
    // refused them and not the shortcuts.
    shelltest::chord(canvas, Qt::Key_A, Qt::ControlModifier);
    shelltest::chord(canvas, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "hello world");
}

TEST_F(CanvasEditingTest, TheContextMenuOffersTheEditingCommands)
{
    std::vector<std::string> offered;
    // Picks "Select All" while nothing is selected and "Cut" otherwise, so the first right click
    // below selects the text and the second one cuts it.
    canvas.setMenuChooser([&](const std::vector<std::string>& titles, QPoint) -> std::optional<std::string> {
        offered = titles;
        return titles.back() == "Select All" && !field->editing().hasSelection() ? std::optional<std::string>("Select All")
                                                                                 : std::optional<std::string>("Cut");
    });
    shelltest::rightClick(canvas, screenPointBefore(*field, 3));
    EXPECT_TRUE(field->isEditing()) << "a right click on a field starts editing it";
    EXPECT_EQ(field->editing().selectedText(), "hello world");
    // The titles are those offered before the choice took effect, so the commands that need a
    // selection are still missing.
    EXPECT_EQ(offered, (std::vector<std::string>{"Undo", "Redo", "Paste", "Select All"}));
    shelltest::rightClick(canvas, screenPointBefore(*field, 3));
    EXPECT_EQ(offered, (std::vector<std::string>{"Undo", "Redo", "Cut", "Copy", "Delete", "Paste", "Select All"}));
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello world");
}

TEST_F(CanvasEditingTest, ALongTextScrollsWithinItsFieldSoTheCaretAndTheNewestCharactersShow)
{
    // The text is 60 + 4 = 64 bytes, too wide for the 335 points of the field.
    field->setText(std::string(60, 'm') + " END");
    shelltest::click(canvas, {187, 120});
    shelltest::key(canvas, Qt::Key_End);
    auto layout = shell::TextEntryLayout::of(*field);
    ASSERT_TRUE(layout->overflows());
    QRectF text = layout->textRect();
    QRectF caret = layout->caretRect();
    EXPECT_TRUE(text.contains(caret.center())) << "the caret is inside the field";
    // Two points inside the right edge the offset must be at least 63, which is the last character
    // or the end of the text.
    EXPECT_GE(layout->offsetAt({text.right() - 2, text.center().y()}), field->text().size() - 1)
        << "the last character shows at the field's right edge";
    // An offset above 10 at the left edge means that more than ten characters have moved out of
    // sight.
    EXPECT_EQ(layout->offsetAt({text.left() + 1, text.center().y()}) > 10, true) << "the start has scrolled away";

    // What is drawn agrees: the caret's blue is inside the field, near its right edge.
    QImage image = canvas.renderImage();
    // The caret's rectangle is relative to the field, so the field's origin is added to find its
    // pixel in the image.
    QPointF caretOnScreen = caret.center() + QPointF(field->frame().x(), field->frame().y());
    QRgb pixel = image.pixel(caretOnScreen.toPoint());
    EXPECT_GT(qBlue(pixel), 180);
    EXPECT_LT(qRed(pixel), 140);

    // A word selected back from the end shows whole, the caret at its start.
    shelltest::chord(canvas, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    layout = shell::TextEntryLayout::of(*field);
    EXPECT_TRUE(text.contains(layout->caretRect().center()));
    EXPECT_GE(layout->offsetAt({text.right() - 2, text.center().y()}), field->text().size() - 1)
        << "the selection's far end still shows";

    shelltest::key(canvas, Qt::Key_Home);
    // The layout is taken again because the scroll position has changed since the last one.
    layout = shell::TextEntryLayout::of(*field);
    EXPECT_EQ(layout->offsetAt({text.left() + 1, text.center().y()}), 0u) << "Home scrolls back to the start";
}

TEST_F(CanvasEditingTest, ATextViewMovesByLinesAndKeepsTheCaretLineInSight)
{
    std::string lines;
    // Twelve numbered lines and "last" make thirteen, more than the view's 120 points can show.
    for (int line = 1; line <= 12; ++line)
        lines += "line " + std::to_string(line) + "\n";
    notes->setText(lines + "last");
    // The point is 10 points below the view's top edge, on the first visible line.
    shelltest::click(canvas, {20 + 5 + 12, 230});
    ASSERT_TRUE(notes->isEditing());
    // Only a limit is checked, as the exact offset depends on the width of the font's characters.
    EXPECT_LT(notes->selectedRange().location, 5u) << "the click fell on the first line, not where editing scrolled to";
    shelltest::key(canvas, Qt::Key_Down);
    shelltest::key(canvas, Qt::Key_End);
    EXPECT_EQ(notes->text().substr(0, notes->selectedRange().location), "line 1\nline 2");
    // With Ctrl, End goes to the end of the whole text and not of the line.
    shelltest::chord(canvas, Qt::Key_End, Qt::ControlModifier);
    auto layout = shell::TextEntryLayout::of(*notes);
    EXPECT_TRUE(layout->textRect().contains(layout->caretRect().center())) << "the last line scrolled into view";
}

}
