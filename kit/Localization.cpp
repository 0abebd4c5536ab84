/*
 * Translates texts through one translator shared by the whole process, and derives the preferred
 * languages from the environment. localized falls back to the source text when there is no
 * translator or no translation, while localizedOrdinal returns nothing without a translator and
 * leaves the wording to its caller.
 */
#include "kit/Localization.h"

#include "base/AsciiCase.h"
#include "base/TextPattern.h"

#include <unicode/locid.h>
#include <unicode/rbnf.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace kit {

namespace {

struct InstalledTranslator {
    std::mutex mutex;
    std::shared_ptr<const Translator> translator;
};

InstalledTranslator& installed()
{
    // Built on first use, so it is ready even for callers that run during static initialisation.
    static InstalledTranslator slot;
    return slot;
}

// Copies the pointer under the lock, so translating runs unlocked and the translator outlives a
// replacement made meanwhile.
std::shared_ptr<const Translator> currentTranslator()
{
    std::lock_guard lock(installed().mutex);
    return installed().translator;
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// "ca_ES.UTF-8@valencia" is "ca"; C and POSIX name no language.
std::string languageOf(std::string_view locale)
{
    // Without a separator the whole name is kept: "pt-BR" gives "pt", "de" stays "de".
    std::string language = base::asciiLowercase(locale.substr(0, locale.find_first_of("_.@-")));
    return language == "c" || language == "posix" ? "" : language;
}

// The first mention keeps its place, so the order of preference holds; empty entries are dropped.
void addOnce(std::vector<std::string>& languages, std::string language)
{
    if (!language.empty() && std::find(languages.begin(), languages.end(), language) == languages.end())
        languages.push_back(std::move(language));
}

}

std::shared_ptr<const Translator> installTranslator(std::shared_ptr<const Translator> translator)
{
    std::lock_guard lock(installed().mutex);
    // After the swap the parameter holds the former translator, which the caller can install again
    // later. Null uninstalls.
    std::swap(installed().translator, translator);
    return translator;
}

std::string localized(std::string_view context, std::string_view source)
{
    if (auto translator = currentTranslator()) {
        if (auto translation = translator->translate(context, source))
            return std::move(*translation);
    }
    return std::string(source);
}

std::optional<std::string> localizedOrdinal(int number)
{
    auto translator = currentTranslator();
    if (!translator)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // ICU writes the ordinal by the language's own rules: 3 in English is "3rd".
    icu::RuleBasedNumberFormat ordinals(icu::URBNF_ORDINAL, icu::Locale(translator->language().c_str()), status);
    if (U_FAILURE(status))
        return std::nullopt;
    icu::UnicodeString written;
    ordinals.format(int32_t(number), written);
    std::string text;
    return written.toUTF8String(text);
}

std::string filledIn(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    return base::fillIn(pattern, values);
}

std::vector<std::string> preferredLanguages()
{
    // The first non-empty variable decides, even if it names the C locale: LC_ALL, then
    // LC_MESSAGES, then LANG.
    std::string messages = environment("LC_ALL");
    if (messages.empty())
        messages = environment("LC_MESSAGES");
    if (messages.empty())
        messages = environment("LANG");
    std::vector<std::string> languages;
    // LANGUAGE counts only where messages are not left untranslated (the C locale, which
    // is also what an unset locale means), as gettext reads it.
    if (!languageOf(messages).empty()) {
        std::string list = environment("LANGUAGE");
        // "ca:es" yields "ca" from 0 and "es" from 3; start then becomes 6, past the size 5, and
        // the loop ends. An empty list gives one empty piece, which addOnce drops.
        for (std::size_t start = 0; start <= list.size();) {
            std::size_t end = std::min(list.find(':', start), list.size());
            addOnce(languages, languageOf(std::string_view(list).substr(start, end - start)));
            start = end + 1;
        }
    }
    // The locale's own language comes last, as the fallback: LANGUAGE "ca:es" with LANG
    // "en_US.UTF-8" gives ca, es, en.
    addOnce(languages, languageOf(messages));
    return languages;
}

}
