#pragma once

// Localization: the texts a person reads, in the language of their desktop.
//
// Every text the app shows is written in the program in English (the texts it has always
// shown, its few Spanish ones included) and goes through one of two markers, which Qt's
// lupdate collects into the catalogues (translations/, scripts/update-translations.sh):
//
//   label->setText(kit::localized("LoginViewController", "Log in"));
//
//   constexpr const char* tryAgain = kit::localizable("statusText", "Try again");   // marked only
//   button->setTitle(kit::localized("statusText", tryAgain));                        // translated where shown
//
// The context (the first argument) is the screen or piece the text belongs to, so that a
// translator sees where it shows; the same English may read differently in two places.
// A text with parts that vary names them %1, %2, ... and is filled in after translation,
// so that a translation may put them elsewhere:
//
//   kit::filledIn(kit::localized("PasswordResetDialog", "Check %1 email inbox"), {email})
//
// Without a translator, or for a text its catalogue lacks, localized() gives the English
// back unchanged: an English desktop reads exactly what the program says.
//
// The translator is the platform's (the shell backs it with Qt's QTranslator over the
// compiled catalogues); it is installed once at startup, before any screen exists, and
// may be read from any thread (the store client words its errors on its own thread).
//
// preferredLanguages() reads the desktop's choice as gettext does: LANGUAGE (a list,
// "ca:es"), unless the locale of messages is C or POSIX, then LC_ALL, LC_MESSAGES and LANG;
// "ca_ES.UTF-8" is "ca".

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class Translator {
public:
    virtual ~Translator() = default;
    // `source` in the installed language, or none when the catalogue has no entry for it.
    virtual std::optional<std::string> translate(std::string_view context, std::string_view source) const = 0;
    // The installed language, as an ISO 639 code ("ca").
    virtual std::string language() const = 0;
};

// Installs the process's translator (null: English again); returns the one it replaces.
std::shared_ptr<const Translator> installTranslator(std::shared_ptr<const Translator> translator);

// `source` translated in `context`; `source` itself when there is no translation.
std::string localized(std::string_view context, std::string_view source);

// Marks `source` for the catalogues without translating it: for texts kept as constants
// or lists (the categories) and translated with localized() where they are shown.
constexpr const char* localizable(const char* /*context*/, const char* source) { return source; }

// `number` as an ordinal the way the installed language writes it in digits, by ICU's
// rules ("3r" in Catalan, "3.º" in Spanish); none without a translator, where the
// program writes its English own ("3rd").
std::optional<std::string> localizedOrdinal(int number);

// `pattern` with %1 ... %9 replaced by `values` in order; a number past the values stays.
std::string filledIn(std::string_view pattern, std::initializer_list<std::string_view> values);

// The languages the desktop asks for, most wanted first, as lower-case ISO 639 codes
// ("ca", "es", "en"); empty when it names none (or C).
std::vector<std::string> preferredLanguages();

}
