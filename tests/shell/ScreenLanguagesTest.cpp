// Every screen in the desktop's language, drawn on the canvas (Qt's offscreen platform)
// against a real zelvio-store along one tour of the app (support/ScreenTour.h). Under
// English every text a person reads is the one the app has always shown, byte for byte
// (data/english-texts.txt, made from the app before it had languages, each stop's texts in
// byte order; ZELVIO_WRITE_ENGLISH_TEXTS=file writes the tour's texts there instead of
// comparing). Under Catalan and Spanish, with the program's own catalogues
// (shell::DesktopLanguage), no text of the catalogues' English is left on any screen, nor
// any text the English run shows at the same stop (a text the sources never marked), only
// names, and dates read in the language's own way; what the store holds stays as it was.
// ZELVIO_SHELL_TEST_PNG_DIR=folder keeps the rendered PNGs.

#include "ShellTestSupport.h"
#include "shell/support/Catalogues.h"
#include "shell/support/ScreenPixels.h"
#include "shell/support/ScreenTour.h"
#include "support/ScreenTexts.h"
#include "support/TestPaths.h"

#include "app/toolkit/DateConventions.h"
#include "shell/DesktopLanguage.h"

#include "Model/Location.h"

#include "kit/DeviceSettings.h"
#include "kit/Gazetteer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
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

// The English of the catalogue's texts that `language` words differently: each whole text,
// and of a text with parts that vary (%1), each fixed piece long enough to tell.
struct EnglishLeft {
    std::vector<std::string> wholeTexts;
    std::vector<std::string> pieces;

    explicit EnglishLeft(const std::string& language)
    {
        static const std::regex placeholder("%[1-9]");
        for (const auto& entry : shelltest::readCatalogue(shelltest::cataloguePath(language))) {
            if (entry.translation == entry.source)
                continue;
            wholeTexts.push_back(entry.source);
            for (auto piece = std::sregex_token_iterator(entry.source.begin(), entry.source.end(), placeholder, -1);
                 piece != std::sregex_token_iterator(); ++piece) {
                if (piece->length() >= 8)
                    pieces.push_back(piece->str());
            }
        }
    }

    // The English that `text` still shows, or nothing.
    std::optional<std::string> in(const std::string& text) const
    {
        for (const std::string& whole : wholeTexts)
            if (text == whole)
                return whole;
        for (const std::string& piece : pieces)
            if (text.find(piece) != std::string::npos)
                return piece;
        return std::nullopt;
    }
};

class ScreenLanguagesTest : public shelltest::WithQt, public ScreenTour {
protected:
    ScreenLanguagesTest()
    {
        canvas.resize(375, 667);
        EXPECT_TRUE(kit::DeviceSettings::setTimeZone("Europe/Madrid"));
    }
    ~ScreenLanguagesTest() override { kit::DeviceSettings::useProcessDefaults(); }

    // Per stop, the texts a person reads there.
    std::map<std::string, std::vector<std::string>> tourStops(const std::string& pngPrefix)
    {
        std::map<std::string, std::vector<std::string>> stops;
        walk([&](const std::string& stop) {
            shelltest::savePng(canvas.renderImage(), pngPrefix + "-" + stop + ".png", pngFolder.path());
            stops[stop] = testsupport::screenTexts();
            for (std::string& heard : testsupport::screenAccessibilityTexts())
                stops[stop].push_back(std::move(heard));
        });
        return stops;
    }

    // The tour's stops, each a line "[stop]" followed by its texts, one a line.
    std::string tourTexts(const std::string& pngPrefix)
    {
        std::string recorded;
        walk([&](const std::string& stop) {
            QImage image = canvas.renderImage();
            shelltest::savePng(image, pngPrefix + "-" + stop + ".png", pngFolder.path());
            recorded += "[" + stop + "]\n";
            // In byte order: the texts count, not the order the views were made in.
            std::vector<std::string> texts = testsupport::screenTexts();
            std::sort(texts.begin(), texts.end());
            for (const std::string& text : texts)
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

namespace {

struct Language {
    std::string code;
    std::string locale;
    // The first result's date (14 March 2031, 18:30 in Madrid) as the language writes it.
    std::string eventDate;
    // What the category "Community" and the country read in the language.
    std::string community;
    // The owner's place on her event's waitlist, its ordinal as the language writes it.
    std::string waitlisted;
    // The store's refusal of a wrong password, as the language says it.
    std::string wrongPassword;

    friend void PrintTo(const Language& language, std::ostream* out) { *out << language.code; }
};

// Texts that read the same in every language: what the tour's people wrote, the towns
// and the place search's places, numbers, and what a catalogue words as English does.
class Names {
public:
    explicit Names(const std::string& language)
    {
        for (const auto& entry : shelltest::readCatalogue(shelltest::cataloguePath(language)))
            if (entry.translation == entry.source)
                m_names.insert(entry.source);
        for (const std::string& name : ScreenTour::writtenNames())
            m_names.insert(name);
        Location towns;
        for (const std::string& town : towns.locations())
            m_names.insert(town);
        for (const auto& place : kit::Gazetteer::embedded().entries()) {
            m_names.insert(place.name);
            m_names.insert(place.title);
        }
    }

    bool has(const std::string& text) const
    {
        bool hasLetters = std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) || c >= 0x80; });
        return !hasLetters || m_names.count(text) > 0;
    }

private:
    std::set<std::string> m_names;
};

// Per stop, the texts the English run shows there (data/english-texts.txt).
std::map<std::string, std::set<std::string>> englishStops()
{
    std::ifstream file(testsupport::sourceDir() / "tests/shell/data/english-texts.txt", std::ios::binary);
    std::map<std::string, std::set<std::string>> stops;
    std::string stop;
    for (std::string line; std::getline(file, line);) {
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            stop = line.substr(1, line.size() - 2);
        else
            stops[stop].insert(line);
    }
    return stops;
}

class DesktopLanguageTest : public ScreenLanguagesTest, public ::testing::WithParamInterface<Language> {};

TEST_P(DesktopLanguageTest, EveryScreenShowsAndSaysTheDesktopsLanguageWithNoEnglishLeftButNames)
{
    const Language& language = GetParam();
    shell::DesktopLanguage desktop({language.code});
    ASSERT_EQ(desktop.code(), language.code);
    ASSERT_TRUE(kit::DeviceSettings::setLocale(language.locale));
    EnglishLeft english(language.code);
    auto stops = tourStops(language.code);
    ASSERT_GT(stops.size(), 30u);
    auto englishRun = englishStops();
    Names names(language.code);
    for (const auto& [stop, texts] : stops) {
        for (const std::string& text : texts) {
            EXPECT_EQ(english.in(text), std::nullopt) << "at " << stop << ": \"" << text << "\"";
            EXPECT_FALSE(englishRun[stop].count(oneLine(text)) && !names.has(text))
                << "at " << stop << ": \"" << text << "\" reads as in English";
        }
    }

    auto shows = [&](const std::string& stop, const std::string& text) {
        const auto& texts = stops[stop];
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    std::string date = eventDateText(std::chrono::system_clock::time_point(std::chrono::milliseconds(eventMilliseconds)));
    EXPECT_EQ(date, language.eventDate);
    EXPECT_TRUE(shows("results", date)) << "the results' dates in the language's own way";
    EXPECT_TRUE(shows("detail", language.community)) << "the stored category, as the language names it";
    EXPECT_TRUE(shows("map: callout", language.community));
    EXPECT_TRUE(shows("search: categories", language.community));
    EXPECT_TRUE(shows("search: towns", "Lleida")) << "towns keep their official names";
    EXPECT_TRUE(shows("detail", "Castellers de Sant Jaume")) << "the event's own words stay as they were written";
    EXPECT_TRUE(shows("own event detail: waitlisted", language.waitlisted)) << "the ordinal by the language's rules";
    EXPECT_TRUE(shows("login: wrong password", language.wrongPassword)) << "the store's refusal in the language";
}

INSTANTIATE_TEST_SUITE_P(CatalanAndSpanish, DesktopLanguageTest,
                         ::testing::Values(Language{"ca", "ca_ES", "14 de març 2031, 18:30", "Comunitat", "Llista d'espera: 1r",
                                                    "Nom d'usuari o contrasenya incorrectes."},
                                           Language{"es", "es_ES", "14 mar 2031, 18:30", "Comunidad", "Lista de espera: 1.º",
                                                    "Nombre de usuario o contraseña incorrectos."}),
                         [](const auto& language) { return language.param.code; });

}
