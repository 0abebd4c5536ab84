/*
 * Checks how the kit reads the desktop's language settings, keeps texts as written when there is
 * no translator, fills numbered parts into texts and writes ordinals by language. The language
 * cases swap the locale variables through a scoped object, and the ordinal cases swap the
 * installed translator and put the earlier one back. Both changes reach the whole process, so each
 * case undoes its own before the next one reads that state.
 */
#include "kit/Localization.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

// The locale variables as a desktop session sets them, restored afterwards.
class LocaleEnvironment {
public:
    // Clears all four variables before setting the given ones, so a value from the session running
    // the tests cannot leak into a case. Keys outside `names` would be set but not restored.
    explicit LocaleEnvironment(const std::map<std::string, std::string>& values)
    {
        for (const char* name : names) {
            // The value is copied before unsetenv(), which may invalidate the pointer from
            // getenv(). A variable that was unset gets no entry, so the destructor leaves it
            // unset.
            if (const char* value = std::getenv(name))
                m_saved[name] = value;
            unsetenv(name);
        }
        for (const auto& [name, value] : values)
            setenv(name.c_str(), value.c_str(), 1);
    }
    ~LocaleEnvironment()
    {
        for (const char* name : names)
            unsetenv(name);
        for (const auto& [name, value] : m_saved)
            setenv(name.c_str(), value.c_str(), 1);
    }

private:
    static constexpr const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::string> m_saved;
};

TEST(LocalizationTest, TheDesktopsLanguagesComeInGettextsOrder)
{
    struct Case {
        std::map<std::string, std::string> environment;
        std::vector<std::string> languages;
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG, and only the language code is kept:
    // "ca_ES@valencia" gives "ca". In "es::ca" the empty entry is skipped, and the "es" from LANG
    // is not listed twice.
    const std::vector<Case> cases = {
        {{{"LANG", "ca_ES.UTF-8"}}, {"ca"}},
        {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}, {"es"}},
        {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}, {"LC_ALL", "ca_ES@valencia"}}, {"ca"}},
        // LANGUAGE is a list and comes first, the locale after it.
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ca:es_ES"}}, {"ca", "es", "en"}},
        {{{"LANG", "es_ES.UTF-8"}, {"LANGUAGE", "es::ca"}}, {"es", "ca"}},
        // Under C (or nothing set), messages stay untranslated whatever LANGUAGE says.
        {{{"LANG", "C"}, {"LANGUAGE", "ca"}}, {}},
        {{{"LANGUAGE", "ca"}}, {}},
        {{{"LC_ALL", "POSIX"}, {"LANG", "ca_ES.UTF-8"}}, {}},
        {{}, {}},
    };
    for (const Case& test : cases) {
        LocaleEnvironment environment(test.environment);
        std::string described;
        for (const auto& [name, value] : test.environment)
            described += name + "=" + value + " ";
        EXPECT_EQ(kit::preferredLanguages(), test.languages) << described;
    }
}

TEST(LocalizationTest, WithoutATranslatorEveryTextStaysAsWritten)
{
    EXPECT_EQ(kit::localized("LoginViewController", "Log in"), "Log in");
    EXPECT_STREQ(kit::localizable("statusText", "Try again"), "Try again");
}

TEST(LocalizationTest, FillingInReplacesEachNumberedPartOnceAndLeavesTheRest)
{
    EXPECT_EQ(kit::filledIn("Check %1 email inbox", {"ana@example.org"}), "Check ana@example.org email inbox");
    EXPECT_EQ(kit::filledIn("%2, %1", {"Puig", "Ana"}), "Ana, Puig");
    EXPECT_EQ(kit::filledIn("%1 has %2", {"100%1"}), "100%1 has %2") << "a value is not filled in again; a missing one stays";
    // A percent sign without a digit after it is plain text, even when a value is at hand.
    EXPECT_EQ(kit::filledIn("50% off", {"x"}), "50% off");
}

// A translator of a language with no texts of its own: what the kit writes by the
// language's rules alone.
class LanguageOnly : public kit::Translator {
public:
    explicit LanguageOnly(std::string language) : m_language(std::move(language)) {}
    // Having no text for any key leaves the language code as the sole source of the ordinals
    // expected below.
    std::optional<std::string> translate(std::string_view, std::string_view) const override { return std::nullopt; }
    std::string language() const override { return m_language; }

private:
    std::string m_language;
};

TEST(LocalizationTest, AnOrdinalIsWrittenByTheInstalledLanguagesRulesAndLeftToTheEnglishOtherwise)
{
    EXPECT_EQ(kit::localizedOrdinal(3), std::nullopt) << "no translator: the program writes its own English";
    struct Case {
        std::string language;
        int number;
        std::string written;
    };
    for (const Case& test : std::vector<Case>{{"ca", 1, "1r"}, {"ca", 2, "2n"}, {"ca", 3, "3r"}, {"ca", 4, "4t"},
                                              {"ca", 5, "5è"}, {"ca", 12, "12è"}, {"es", 1, "1.º"},
                                              {"es", 22, "22.º"}}) {
        // Installing returns the translator that was there before, which goes back in at the end
        // of each round.
        auto replaced = kit::installTranslator(std::make_shared<LanguageOnly>(test.language));
        // An EXPECT lets a mismatch carry on to the restore below; an ASSERT would return with
        // this translator still installed.
        EXPECT_EQ(kit::localizedOrdinal(test.number), test.written) << test.language << " " << test.number;
        kit::installTranslator(replaced);
    }
}

}
