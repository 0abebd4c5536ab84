// The shell's choice of language and its translator over the program's own compiled
// catalogues, through the kit's one seam (kit/Localization.h).

#include "ShellTestSupport.h"

#include "shell/DesktopLanguage.h"

#include "kit/Localization.h"

#include <gtest/gtest.h>

namespace {

// Makes a shell::DesktopLanguage from a list of language codes and checks what kit::localized()
// then returns. The object's lifetime is the switch: texts are translated while it lives and are
// English again once it is destroyed. Each one is therefore kept to a block or a loop turn, so
// that no two overlap.
class DesktopLanguageChoiceTest : public shelltest::WithQt, public ::testing::Test {};

TEST_F(DesktopLanguageChoiceTest, TheFirstLanguageWithACatalogueIsChosenAndEnglishOrNoneInstallsNothing)
{
    struct Case {
        std::vector<std::string> desktop;
        std::string chosen;
    };
    // French has no catalogue and is passed over, so {"fr", "es", "ca"} gives "es". English ends
    // the search even with Catalan after it, and an empty list falls back to "en".
    const std::vector<Case> cases = {
        {{"ca"}, "ca"}, {{"es"}, "es"}, {{"fr", "es", "ca"}, "es"},
        {{"en", "ca"}, "en"}, {{"fr", "de"}, "en"}, {{}, "en"},
    };
    for (const Case& test : cases) {
        shell::DesktopLanguage language(test.desktop);
        EXPECT_EQ(language.code(), test.chosen) << test.desktop.size() << " languages, the first "
                                                << (test.desktop.empty() ? "none" : test.desktop.front());
        EXPECT_EQ(kit::localized("LoginViewController", "Log in") == "Log in", test.chosen == "en");
    }
}

TEST_F(DesktopLanguageChoiceTest, ATextIsTranslatedInItsOwnContextAndOtherwiseStaysAsWritten)
{
    {
        shell::DesktopLanguage catalan({"ca"});
        EXPECT_EQ(kit::localized("LoginViewController", "Log in"), "Inicia la sessió");
        EXPECT_EQ(kit::localized("NoSuchScreen", "Log in"), "Log in") << "another context";
        EXPECT_EQ(kit::localized("LoginViewController", "Castellers de Sant Jaume"), "Castellers de Sant Jaume")
            << "a text the catalogue lacks (a name)";
        // The lookup comes first, because the key is the text with its %1 markers still in place.
        EXPECT_EQ(kit::filledIn(kit::localized("UsersViewController", "The event %1 has been shared with %2 %3"),
                                {"Castells", "Ana", "Puig"}),
                  "L'esdeveniment Castells s'ha compartit amb Ana Puig");
        // The source text is the key, so it must be spelled just as the catalogue has it.
        EXPECT_EQ(kit::localized("Category", "Healty"), "Salut");
    }
    EXPECT_EQ(kit::localized("LoginViewController", "Log in"), "Log in") << "English again once the language is gone";
}

}
