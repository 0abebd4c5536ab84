#pragma once

// Wording: what the service says to a person (the password reset's pages and mail, and
// the errors a reset request answers with), in the language the person asks for.
//
// The request's Accept-Language ("ca-ES,ca;q=0.9,en;q=0.5") picks, in the order of the
// person's preference, the first language the service speaks: English, as the code writes
// it, Catalan or Spanish, from gettext catalogues (translations/zelvio-store_LANG.po,
// compiled by msgfmt and built into the service) read with Boost.Locale. Any other
// language, or none: English. The app sends the desktop's languages; a browser its own.
//
//   Wording words = Wording::forRequest(request);
//   words.said("Password changed");                      // "Contrasenya canviada" for "ca"
//   words.said("The link works for %1.", {"2 hours"})    // parts that vary, filled in after
//
//   // Marked for the catalogues only, said where it is shown:
//   static constexpr std::string_view passwordMissing = Wording::marked("Please enter a new password.");
//
// scripts/update-translations.sh collects the texts marked with said() and marked() into
// the catalogues (xgettext, msgmerge). A Wording is a small value; the catalogues are read
// once, on first use, and shared by every thread.

#include "store/server/http/HttpTypes.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace store::server {

class Wording {
public:
    static Wording forAcceptLanguage(std::string_view header);
    static Wording forRequest(const Request& request);
    // English, the code's own words.
    Wording() = default;

    // "en", "ca" or "es": for an HTML page's lang attribute.
    const std::string& language() const { return m_language; }

    // `english` in this language, with %1, %2 ... replaced by `values` in order.
    std::string said(std::string_view english, std::initializer_list<std::string_view> values = {}) const;

    static constexpr std::string_view marked(std::string_view english) { return english; }

private:
    explicit Wording(std::string language) : m_language(std::move(language)) {}

    std::string m_language = "en";
};

}
