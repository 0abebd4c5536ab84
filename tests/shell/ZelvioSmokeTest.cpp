// One real run of the `zelvio` program under Xvfb against a real zelvio-store: the window
// appears and shows something, and a close request (SIGTERM) ends the program cleanly.

#include "ShellTestSupport.h"
#include "XvfbSupport.h"

#include "support/Polling.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <map>
#include <set>
#include <string>

namespace {

using namespace std::chrono_literals;
using shelltest::Child;
using shelltest::contentsOf;
using shelltest::Xvfb;

TEST(ZelvioSmokeTest, TheWindowAppearsAgainstARealStoreAndACloseRequestEndsItCleanly)
{
    shelltest::qtApplication();
    std::filesystem::path zelvio = testsupport::binaryDir() / "shell" / "zelvio";
    // The shell's tests depend on the program, so a missing one is a broken build.
    ASSERT_TRUE(std::filesystem::exists(zelvio)) << zelvio << " is not built";
    testsupport::TemporaryFolder folder;
    testsupport::StoreServer store;

    Xvfb xvfb(folder.path(), "800x900x24");
    const auto& display = xvfb.display();
    ASSERT_TRUE(display) << contentsOf(folder.path() / "xvfb.log");

    std::filesystem::path shot = folder.path() / "first-frame.png";
    std::filesystem::path home = folder.path() / "home";
    std::filesystem::create_directories(home);
    std::map<std::string, std::string> environment{{"DISPLAY", *display}, {"QT_QPA_PLATFORM", "xcb"}, {"HOME", home.string()},
               {"XDG_DATA_HOME", (home / "data").string()}, {"XDG_CONFIG_HOME", (home / "config").string()},
               {"XDG_RUNTIME_DIR", folder.path().string()}, {"ZELVIO_SERVER_URL", store.baseUrl()},
               {"ZELVIO_SHELL_SCREENSHOT", shot.string()}};
    // libxkbcommon hands strndup a keymap name that is not NUL-terminated within the
    // bound, which strict string checks report; that is the X keyboard library's, not ours.
    if (const char* sanitizer = std::getenv("ASAN_OPTIONS"))
        environment["ASAN_OPTIONS"] = std::string(sanitizer) + ":strict_string_checks=0";
    Child app({zelvio.string()}, environment, folder.path() / "zelvio.log");
    ASSERT_TRUE(app.started());
    bool shown = testsupport::pollUntil([&] { return std::filesystem::exists(shot); }, 30s);
    ASSERT_TRUE(shown) << "no first frame; zelvio said:\n" << contentsOf(folder.path() / "zelvio.log");

    QImage image(QString::fromStdString(shot.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 375);
    EXPECT_GE(image.height(), 667);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 2u) << "the window shows more than a blank fill";

    app.terminate();
    auto status = app.waitForExit(20s);
    ASSERT_TRUE(status) << "zelvio did not end after SIGTERM";
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
    EXPECT_EQ(WEXITSTATUS(*status), 0) << contentsOf(folder.path() / "zelvio.log");
}

}
