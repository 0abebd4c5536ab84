// Rendering a kit view tree through the canvas, checked by its pixels.

#include "ShellTestSupport.h"

#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/TextField.h"

#include <gtest/gtest.h>

namespace {

// Each test hangs views on the fixture's root, renders the tree to a QImage and counts or samples
// pixels at places worked out from the views' frames, one pixel to a point. Black text on white
// passes the grey limit of 100, while mid grey (128) and the placeholder's light grey do not, so
// the tests can tell ink from lines and hints. The tree outlives a render, so a test may change a
// view and render again to compare.
bool isDark(QRgb pixel) { return qGray(pixel) < 100; }

// QRect's bottom() and right() are the last row and column inside it, hence the <=: QRect(20, 100,
// 200, 30) covers rows 100 to 129. The area must lie within the image, as QImage::pixel() is
// undefined outside it.
int darkPixelsIn(const QImage& image, QRect area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isDark(image.pixel(x, y)) ? 1 : 0;
    return count;
}

class CanvasRenderTest : public ::testing::Test {
protected:
    // Runs after root and scene are built but before any test body, so the application is there by
    // the first render, which Qt needs to draw text.
    CanvasRenderTest() { shelltest::qtApplication(); }

    QImage render()
    {
        shell::Canvas canvas(scene);
        return canvas.renderImage();
    }

    // Declared before scene, which is built from *root: members are initialised in this order and
    // destroyed in reverse.
    std::shared_ptr<kit::View> root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    shell::Scene scene{*root};
};

TEST_F(CanvasRenderTest, ALabelsTextIsDrawnInsideItsFrameAndNowhereElse)
{
    auto label = std::make_shared<kit::Label>(kit::Rect(20, 100, 200, 30));
    label->setText("Authentication failed");
    root->addSubview(label);
    QImage image = render();
    EXPECT_GT(darkPixelsIn(image, QRect(20, 100, 200, 30)), 40);
    // Starts ten rows below the frame's last row, 129; the next check starts at column 230, past
    // the frame's last column, 219.
    EXPECT_EQ(darkPixelsIn(image, QRect(20, 140, 200, 30)), 0);
    EXPECT_EQ(darkPixelsIn(image, QRect(230, 100, 140, 30)), 0);
}

// A title's emoji is drawn from the colour emoji font, not as an empty box: its pixels
// are coloured, which no glyph of the text font is.
TEST_F(CanvasRenderTest, AnEmojiInATitleIsDrawnInColour)
{
    auto label = std::make_shared<kit::Label>(kit::Rect(20, 100, 200, 40));
    label->setFont(kit::Font::boldSystemFont(28));
    label->setText("\xF0\x9F\x8E\xB7\xF0\x9F\x8C\xB3 Jazz");   // saxophone, tree
    root->addSubview(label);
    QImage image = render();
    int coloured = 0;
    for (int y = 100; y < 140; ++y)
        for (int x = 20; x < 220; ++x) {
            QColor pixel(image.pixel(x, y));
            // Grey antialiased edges have no saturation. The value limit drops near-black pixels,
            // whose saturation means little: (3, 0, 0) is fully saturated.
            coloured += pixel.saturation() > 120 && pixel.value() > 60 ? 1 : 0;
        }
    EXPECT_GT(coloured, 100) << "the emoji are drawn, in colour";
}

// A title may hold any script people write in. A glyph no installed font has is drawn as
// the same empty box whatever the character, so two different letters of a script that
// draw the same pixels were not drawn at all.
TEST_F(CanvasRenderTest, LettersOfEveryCommonScriptAreDrawnAsThemselvesNotAsBoxes)
{
    struct Script {
        const char* name;
        const char* first;
        const char* second;
    };
    const Script scripts[] = {
        {"Arabic", "\xD8\xB9", "\xD8\xA8"},
        {"Hebrew", "\xD7\x90", "\xD7\x91"},
        {"Cyrillic", "\xD0\x96", "\xD0\xAE"},
        {"Greek", "\xCE\xA9", "\xCE\xA3"},
        {"Devanagari", "\xE0\xA4\x95", "\xE0\xA4\x96"},
        {"Bengali", "\xE0\xA6\x95", "\xE0\xA6\x96"},
        {"Thai", "\xE0\xB8\x81", "\xE0\xB8\x82"},
        {"Georgian", "\xE1\x83\x90", "\xE1\x83\x91"},
        {"Armenian", "\xD4\xB1", "\xD4\xB2"},
        {"Ethiopic", "\xE1\x88\x80", "\xE1\x88\x88"},
        {"Han", "\xE4\xB8\xAD", "\xE6\x96\x87"},
        {"Hiragana", "\xE3\x81\x82", "\xE3\x81\x84"},
        {"Hangul", "\xED\x95\x9C", "\xEA\xB5\xAD"},
    };
    auto drawn = [&](const char* text) {
        auto label = std::make_shared<kit::Label>(kit::Rect(20, 100, 80, 40));
        label->setFont(kit::Font::systemFont(28));
        label->setText(text);
        root->addSubview(label);
        QImage image = render().copy(QRect(20, 100, 80, 40));
        // Without this the next picture would hold both letters, one over the other, and not a
        // single letter to compare.
        label->removeFromSuperview();
        return image;
    };
    for (const auto& script : scripts) {
        QImage first = drawn(script.first);
        QImage second = drawn(script.second);
        // The count alone would accept an empty box, and the inequality alone a blank first
        // picture beside a drawn second one.
        EXPECT_GT(darkPixelsIn(first, first.rect()), 10) << script.name << ": something is drawn";
        EXPECT_NE(first, second) << script.name << ": two different letters are drawn alike, as missing glyphs";
    }
}

TEST_F(CanvasRenderTest, AHiddenViewAndItsSubtreeAreNotDrawn)
{
    auto box = std::make_shared<kit::View>(kit::Rect(50, 50, 100, 100));
    auto label = std::make_shared<kit::Label>(kit::Rect(0, 0, 100, 30));
    label->setText("Hidden text");
    box->addSubview(label);
    box->setBackgroundColor(kit::Color::black());
    root->addSubview(box);
    // The box fills 10000 pixels, so it must be almost wholly black before hiding it can prove
    // anything.
    EXPECT_GT(darkPixelsIn(render(), QRect(50, 50, 100, 100)), 9000);
    // Only the box is marked hidden; the label's own flag is untouched, so its text can vanish
    // only through its parent.
    box->setHidden(true);
    EXPECT_EQ(darkPixelsIn(render(), QRect(50, 50, 100, 100)), 0);
}

TEST_F(CanvasRenderTest, AFieldShowsItsPlaceholderInGreyAndItsBorderLinesAtTheirRows)
{
    auto field = std::make_shared<kit::TextField>(kit::Rect(20, 200, 335, 40));
    field->setPlaceholder("Username");
    // These are in the field's own coordinates: with the field at y 200, they land on image rows
    // 200 and 239.
    for (double y : {0.0, 39.0}) {
        auto line = std::make_shared<kit::Layer>(kit::Rect(0, y, 335, 1));
        line->setBackgroundColor(kit::Color::gray());
        field->layer().addSublayer(line);
    }
    root->addSubview(field);
    QImage image = render();
    for (int row : {200, 239}) {
        QRgb pixel = image.pixel(180, row);
        EXPECT_NEAR(qRed(pixel), 128, 2) << "row " << row;
        EXPECT_EQ(qRed(pixel), qBlue(pixel)) << "row " << row;
    }
    // A line one point high that was smeared over two rows would show here.
    EXPECT_EQ(qGray(image.pixel(180, 201)), 255) << "no line below the top one";
    // The placeholder is drawn, in its light grey: mid-grey glyph pixels, none black.
    int placeholder = 0;
    // Rows 205 to 234 leave out both border lines. The limit of 230 catches light grey, which
    // isDark() would miss.
    for (int y = 205; y < 235; ++y)
        for (int x = 20; x < 200; ++x)
            placeholder += qGray(image.pixel(x, y)) < 230 ? 1 : 0;
    EXPECT_GT(placeholder, 20);
    EXPECT_EQ(darkPixelsIn(image, QRect(20, 205, 180, 30)), 0);

    field->setText("bob");
    EXPECT_GT(darkPixelsIn(render(), QRect(20, 205, 180, 30)), 10) << "typed text is black";
}

TEST_F(CanvasRenderTest, ASecureFieldShowsBulletsNotItsText)
{
    auto field = std::make_shared<kit::TextField>(kit::Rect(20, 200, 335, 40));
    field->setSecureTextEntry(true);
    // Six narrow letters leave a different amount of ink than six bullets, which is what the two
    // counts compare. A blank secure field would differ too, so the last check asks for ink.
    field->setText("iiiiii");
    root->addSubview(field);
    QImage secure = render();
    field->setSecureTextEntry(false);
    QImage plain = render();
    EXPECT_NE(darkPixelsIn(secure, QRect(20, 200, 200, 40)), darkPixelsIn(plain, QRect(20, 200, 200, 40)));
    EXPECT_GT(darkPixelsIn(secure, QRect(20, 200, 200, 40)), 10);
}

// cornerIsPhoto is the expected answer both for the frame's corner and for the part of the photo
// that spills past its side.
struct ClipCase {
    const char* name;
    bool masksToBounds;
    bool cornerIsPhoto;
};

class RoundedPhotoTest : public CanvasRenderTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(RoundedPhotoTest, IsClippedAtItsCornersOnlyWhenTheLayerMasks)
{
    // Radius 70 is half the side, so masking leaves a circle around (170, 170). Pixel (103, 103)
    // is 67 off each way, about 95 from the centre: inside the frame but outside the circle.
    auto photo = std::make_shared<kit::ImageView>(kit::Rect(100, 100, 140, 140));
    photo->setImage(kit::Image::solid(300, 200, kit::Color::pureRed()));
    // Filling a 140 square with 300 by 200 takes the larger scale, 0.7, giving 210 by 140. That is
    // 35 too wide on each side, so the photo spans x 65 to 275 and covers x 90 unless clipped.
    photo->setContentMode(kit::ContentMode::scaleAspectFill);
    photo->layer().setCornerRadius(70);
    photo->layer().setMasksToBounds(GetParam().masksToBounds);
    root->addSubview(photo);
    QImage image = render();
    QRgb centre = image.pixel(170, 170);
    EXPECT_EQ(qRed(centre), 255);
    EXPECT_EQ(qGreen(centre), 0);
    QRgb corner = image.pixel(103, 103);
    EXPECT_EQ(qGreen(corner) == 0, GetParam().cornerIsPhoto) << "corner pixel " << std::hex << corner;
    // Aspect fill spills past the frame sideways unless clipped.
    EXPECT_EQ(qGreen(image.pixel(90, 170)) == 0, GetParam().cornerIsPhoto);
}

// The case name ends the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Clipping, RoundedPhotoTest,
                         ::testing::Values(ClipCase{"masked", true, false}, ClipCase{"unmasked", false, true}),
                         [](const ::testing::TestParamInfo<ClipCase>& clip) { return std::string(clip.param.name); });

}
