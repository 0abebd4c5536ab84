// The desktop window: it opens at the phone's size or, on a screen too small for that,
// at the largest size with the phone's aspect that the screen's available area holds; it
// comes back at the size and place it had, shrunk into a screen that has become smaller;
// and Ctrl+W and Ctrl+Q close it.

#include "ShellTestSupport.h"

#include "shell/ShellWindow.h"
#include "shell/WindowPlacement.h"

#include "support/TestPaths.h"

#include <QScreen>
#include <QSettings>
#include <QShortcut>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct FitCase {
    const char* name;
    QSize available;
    QSize expected;
};

TEST(WindowPlacementTest, TheWindowTakesThePhonesSizeOrTheLargestWithItsAspectThatFits)
{
    const FitCase cases[] = {
        {"a roomy screen", {1920, 1040}, {375, 667}},
        {"1080 rows at a scale factor of 2", {960, 510}, {259, 462}},
        {"768 rows at 144 dpi (1.5)", {910, 480}, {242, 431}},
        {"a narrow screen", {300, 1000}, {284, 505}},
    };
    for (const FitCase& fit : cases) {
        QSize size = shell::WindowPlacement::fittedSize(fit.available);
        EXPECT_EQ(size, fit.expected) << fit.name;
        QMargins frame = shell::WindowPlacement::frameAllowance;
        EXPECT_LE(size.height() + frame.top() + frame.bottom(), fit.available.height()) << fit.name;
        EXPECT_LE(size.width() + frame.left() + frame.right(), fit.available.width()) << fit.name;
    }
}

TEST(WindowPlacementTest, ASavedPlaceOffAShrunkScreenIsMovedAndShrunkIntoIt)
{
    QRect fitted = shell::WindowPlacement::fittedInto(QRect(1500, 900, 375, 667), QRect(0, 0, 800, 600));
    QRect inner = QRect(0, 0, 800, 600).marginsRemoved(shell::WindowPlacement::frameAllowance);
    EXPECT_TRUE(inner.contains(fitted)) << fitted.x() << "," << fitted.y() << " " << fitted.width() << "x" << fitted.height();
    EXPECT_NEAR(double(fitted.width()) / fitted.height(), 375.0 / 667.0, 0.01);
}

class ShellWindowTest : public shelltest::WithQt, public ::testing::Test {
protected:
    ShellWindowTest()
    {
        kit::Application::shared().reset();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsFolder.path().string()));
    }
    ~ShellWindowTest() override { kit::Application::shared().reset(); }

    testsupport::TemporaryFolder settingsFolder;
};

// A really small screen is the Xvfb run's (ZelvioDesktopTest); Qt's offscreen screen here
// is roomy.
TEST_F(ShellWindowTest, TheWindowFitsItsScreenAndComesBackWhereItWas)
{
    QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QRect first;
    {
        shell::ShellWindow window;
        window.show();
        first = window.geometry();
        EXPECT_TRUE(available.contains(first)) << first.width() << "x" << first.height();
        EXPECT_LE(first.height() + shell::WindowPlacement::frameAllowance.top(), available.height());
        EXPECT_NEAR(double(first.width()) / first.height(), 375.0 / 667.0, 0.01);
        window.setGeometry(first.translated(-10, -5).adjusted(0, 0, -20, -36));
        first = window.geometry();
    }
    shell::ShellWindow again;
    EXPECT_EQ(again.geometry(), first) << "the size and place it had when it closed";
}

TEST_F(ShellWindowTest, CtrlWAndCtrlQCloseTheWindow)
{
    shell::ShellWindow window;
    window.show();
    std::vector<QKeySequence> keys;
    for (QShortcut* shortcut : window.findChildren<QShortcut*>())
        for (const QKeySequence& key : shortcut->keys())
            keys.push_back(key);
    EXPECT_NE(std::find(keys.begin(), keys.end(), QKeySequence(Qt::CTRL | Qt::Key_W)), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), QKeySequence(Qt::CTRL | Qt::Key_Q)), keys.end());
    for (QShortcut* shortcut : window.findChildren<QShortcut*>()) {
        window.show();
        emit shortcut->activated();
        EXPECT_FALSE(window.isVisible()) << shortcut->key().toString().toStdString();
    }
}

}
