// The high-contrast look: found from the GTK theme the desktop names, and drawn with ink
// that reads against white at 7:1, on a real screen drawn on the canvas.

#include "ShellTestSupport.h"
#include "shell/support/ScreenPixels.h"

#include "shell/DesktopContrast.h"
#include "shell/QtConversions.h"

#include "accounts/LoginViewController.h"
#include "app/assembly/Navigation.h"

#include "kit/DeviceSettings.h"
#include "kit/NavigationController.h"
#include "kit/TextField.h"
#include "kit/Window.h"

#include "store/client/RecordStore.h"

#include <gtest/gtest.h>

namespace {

// Tests the high-contrast look at three levels: the choice made from a theme's name, the change to
// a single colour, and the pixels of the login screen. The first two call plain functions; the
// last shows the initial screen in the shared application's window, renders it in each contrast
// and compares the strongest ink in the same rectangles. The contrast setting and the application
// outlive a test, so the fixture puts both back when it ends.
TEST(DesktopContrastTest, AHighContrastGtkThemeAsksForTheHighContrastLook)
{
    struct Case {
        const char* theme;
        kit::Contrast contrast;
    };
    for (Case test : {Case{"HighContrast", kit::Contrast::high}, Case{"HighContrastInverse", kit::Contrast::high},
                      Case{"Adwaita:hc", kit::Contrast::high}, Case{"Adwaita-hc", kit::Contrast::high},
                      Case{"highcontrast", kit::Contrast::high}, Case{"Adwaita", kit::Contrast::standard},
                      Case{"Adwaita:dark", kit::Contrast::standard}, Case{"", kit::Contrast::standard}})
        EXPECT_EQ(shell::contrastForGtkTheme(test.theme), test.contrast) << "\"" << test.theme << "\"";
}

TEST(DesktopContrastTest, InkReadsAtSevenToOneAndKeepsItsHueWhileFillsAndStrongColoursStay)
{
    for (kit::Color ink : {kit::Color::gray(), kit::Color::lightGray(), kit::Color::systemBlue(), kit::Color::rgb(0.78, 0.78, 0.8),
                           kit::Color::rgb(0, 128.0 / 255, 64.0 / 255)}) {
        // An ink already at 7:1 would have nothing to gain, and the upper limit of 7.2 below could
        // not be asked of it.
        ASSERT_LT(shell::contrastAgainstWhite(ink), 7);
        kit::Color shown = shell::withHighContrast(ink);
        EXPECT_GE(shell::contrastAgainstWhite(shown), 7);
        EXPECT_LT(shell::contrastAgainstWhite(shown), 7.2) << "no darker than it needs";
        // Red and blue must shrink by the same factor. Cross-multiplying says so without a
        // division, which the last ink's zero red would spoil.
        EXPECT_NEAR(shown.red * ink.blue, ink.red * shown.blue, 1e-9) << "the same hue";
    }
    // Kept exactly: white and a near-white fill, black, a clear colour, and a dark red that is
    // already about 8:1 by the WCAG formula.
    for (kit::Color kept : {kit::Color::white(), kit::Color::black(), kit::Color::rgb(247 / 255.0, 247 / 255.0, 247 / 255.0),
                            kit::Color::clear(), kit::Color::rgb(165 / 255.0, 4 / 255.0, 7 / 255.0)})
        EXPECT_EQ(shell::withHighContrast(kept), kept);
}

class HighContrastScreenTest : public shelltest::WithQt, public ::testing::Test {
protected:
    HighContrastScreenTest()
    {
        // window and scene were bound to the application's window before this body runs, so they
        // rely on reset() keeping the same Window object.
        kit::Application::shared().reset();
        window.setRootViewController(makeInitialScreen(recordStore));
        window.makeKeyAndVisible();
        canvas.resize(375, 667);
    }
    ~HighContrastScreenTest() override
    {
        kit::DeviceSettings::useProcessDefaults();
        // The screens were made with recordStore, so they are reset here, in the destructor's
        // body, before the members are destroyed.
        kit::Application::shared().reset();
    }

    // The contrast against white of the darkest pixel drawn in `area`.
    static double strongestInk(const QImage& image, QRectF area)
    {
        // White on white is 1:1, the lowest contrast there is, so a blank area gives 1.
        double strongest = 1;
        for (int y = int(area.top()); y < int(area.bottom()); ++y)
            for (int x = int(area.left()); x < int(area.right()); ++x) {
                QColor pixel = image.pixelColor(x, y);
                strongest = std::max(strongest, shell::contrastAgainstWhite(kit::Color::rgb(pixel.redF(), pixel.greenF(), pixel.blueF())));
            }
        return strongest;
    }

    store::RecordStore recordStore;
    kit::Window& window = kit::Application::shared().window();
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
};

TEST_F(HighContrastScreenTest, TheLoginScreensPlaceholdersAndTintReadAtSevenToOneUnderHighContrast)
{
    // The casts are unchecked: they hold only while makeInitialScreen() gives a navigation
    // controller with the login screen on top.
    auto& login = static_cast<LoginViewController&>(*static_cast<kit::NavigationController&>(*window.rootViewController()).topViewController());
    // This picture is discarded; the rectangles are measured after the tree has been drawn once.
    canvas.renderImage();
    // Drawn in by 2 on each side, so that ink on the field's edge is not taken for the
    // placeholder's.
    QRectF placeholder = shelltest::onScreen(*login.userTextField).adjusted(2, 2, -2, -2);
    QRectF logIn = shelltest::onScreen(*login.view().viewWithIdentifier("loginButton"));
    QImage standard = canvas.renderImage();
    EXPECT_LT(strongestInk(standard, placeholder), 4.5) << "the standard look's light placeholder";
    EXPECT_LT(strongestInk(standard, logIn), 7) << "the standard blue";

    // Neither the screen nor the canvas is rebuilt, so the next render has to pick up the setting
    // by itself.
    kit::DeviceSettings::setContrast(kit::Contrast::high);
    QImage high = canvas.renderImage();
    EXPECT_GE(strongestInk(high, placeholder), 6.5) << "the placeholder's grey, darkened (antialiased edges aside)";
    EXPECT_GE(strongestInk(high, logIn), 6.5);
}

}
