// Every screen in the desktop's language, drawn on the canvas (Qt's offscreen platform)
// against a real zelvio-store along one tour of the app (support/ScreenTour.h). Under
// English every text a person reads is the one the app has always shown, byte for byte
// (data/english-texts.txt; ZELVIO_WRITE_ENGLISH_TEXTS=file writes the tour's texts there
// instead of comparing). ZELVIO_SHELL_TEST_PNG_DIR=folder keeps the rendered PNGs.

#include "ShellTestSupport.h"
#include "shell/support/ScreenPixels.h"
#include "shell/support/ScreenTour.h"
#include "support/ScreenTexts.h"
#include "support/TestPaths.h"

#include "kit/DeviceSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string oneLine(const std::string& text)
{
    std::string line;
    for (char c : text)
        line += c == '\n' ? std::string("\\n") : std::string(1, c);
    return line;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class ScreenLanguagesTest : public shelltest::WithQt, public ScreenTour {
protected:
    ScreenLanguagesTest()
    {
        canvas.resize(375, 667);
        EXPECT_TRUE(kit::DeviceSettings::setTimeZone("Europe/Madrid"));
    }
    ~ScreenLanguagesTest() override { kit::DeviceSettings::useProcessDefaults(); }

    // The tour's stops, each a line "[stop]" followed by its texts, one a line.
    std::string tourTexts(const std::string& pngPrefix)
    {
        std::string recorded;
        walk([&](const std::string& stop) {
            QImage image = canvas.renderImage();
            shelltest::savePng(image, pngPrefix + "-" + stop + ".png", pngFolder.path());
            recorded += "[" + stop + "]\n";
            for (const std::string& text : testsupport::screenTexts())
                recorded += oneLine(text) + "\n";
        });
        return recorded;
    }

    testsupport::TemporaryFolder pngFolder;
    shell::Scene scene{kit::Application::shared().window(), &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
};

TEST_F(ScreenLanguagesTest, AnEnglishDesktopShowsEveryScreenInTheWordsItAlwaysHad)
{
    ASSERT_TRUE(kit::DeviceSettings::setLocale("en_US"));
    std::string recorded = tourTexts("en");
    if (const char* target = std::getenv("ZELVIO_WRITE_ENGLISH_TEXTS")) {
        std::ofstream(target, std::ios::binary) << recorded;
        GTEST_SKIP() << "wrote the tour's texts to " << target;
    }
    std::ifstream file(testsupport::sourceDir() / "tests/shell/data/english-texts.txt", std::ios::binary);
    ASSERT_TRUE(file) << "tests/shell/data/english-texts.txt";
    std::string committed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> shown = linesOf(recorded), expected = linesOf(committed);
    for (std::size_t line = 0; line < std::max(shown.size(), expected.size()); ++line) {
        std::string now = line < shown.size() ? shown[line] : "<nothing>";
        std::string before = line < expected.size() ? expected[line] : "<nothing>";
        ASSERT_EQ(now, before) << "line " << line + 1 << " of the tour's texts";
    }
}

}
