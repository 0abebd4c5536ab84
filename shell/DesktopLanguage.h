#pragma once

// DesktopLanguage: the app in the desktop's language. It takes the first of the desktop's
// languages (kit::preferredLanguages: LANGUAGE, LC_ALL, LC_MESSAGES, LANG) that Zelvio has
// a catalogue of (Catalan, Spanish: translations/, compiled into the program), and
// installs it as the kit's translator, through Qt's QTranslator, for as long as it lives;
// Qt's own texts (the file dialog's buttons) follow from Qt's catalogue of that language.
// English, or a language Zelvio has no catalogue of, installs nothing: the program's own
// English shows.
//
//   shell::DesktopLanguage language;                 // before any screen is made
//   language.code();                                 // "ca", "es" or "en"
//
// Tests name the languages: shell::DesktopLanguage catalan({"ca"}).

#include "kit/Localization.h"

#include <QTranslator>

#include <memory>
#include <string>
#include <vector>

namespace shell {

class DesktopLanguage {
public:
    explicit DesktopLanguage(const std::vector<std::string>& languages = kit::preferredLanguages());
    ~DesktopLanguage();
    DesktopLanguage(const DesktopLanguage&) = delete;
    DesktopLanguage& operator=(const DesktopLanguage&) = delete;

    const std::string& code() const { return m_code; }

private:
    std::string m_code = "en";
    std::shared_ptr<QTranslator> m_catalogue;
    QTranslator m_qtCatalogue;
    std::shared_ptr<const kit::Translator> m_replaced;
};

}
