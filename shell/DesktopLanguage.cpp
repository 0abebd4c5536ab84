/*
 * Walks the preferred languages in order, loads the first compiled catalogue that opens and puts
 * an adapter over it in place of the kit's translator, keeping the one it replaced. The destructor
 * puts that one back, so nested objects must be destroyed in reverse order of creation.
 */
#include "shell/DesktopLanguage.h"

#include "shell/detail/CatalogueFiles.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace shell {

namespace {

class CatalogueTranslator : public kit::Translator {
public:
    CatalogueTranslator(std::shared_ptr<QTranslator> catalogue, std::string language)
        : m_catalogue(std::move(catalogue)), m_language(std::move(language))
    {
    }

    std::optional<std::string> translate(std::string_view context, std::string_view source) const override
    {
        // QTranslator looks texts up as C strings.
        std::string contextText(context), sourceText(source);
        QString translation = m_catalogue->translate(contextText.c_str(), sourceText.c_str());
        // QTranslator gives an empty string for a text it does not have.
        if (translation.isEmpty())
            return std::nullopt;
        return translation.toStdString();
    }

    std::string language() const override { return m_language; }

private:
    std::shared_ptr<QTranslator> m_catalogue;
    std::string m_language;
};

}

DesktopLanguage::DesktopLanguage(const std::vector<std::string>& languages)
{
    for (const std::string& language : languages) {
        // English ends the search instead of being skipped: {"en", "es"} stays English.
        if (language == "en")
            return;
        // load does not copy these bytes, so they must outlive the translator.
        std::string_view compiled = detail::catalogueFile("zelvio_" + language + ".qm");
        auto catalogue = std::make_shared<QTranslator>();
        if (compiled.empty()
            || !catalogue->load(reinterpret_cast<const uchar*>(compiled.data()), int(compiled.size())))
            continue;
        m_code = language;
        m_catalogue = std::move(catalogue);
        m_replaced = kit::installTranslator(std::make_shared<CatalogueTranslator>(m_catalogue, language));
        if (m_qtCatalogue.load(QString::fromStdString("qtbase_" + language), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&m_qtCatalogue);
        return;
    }
}

DesktopLanguage::~DesktopLanguage()
{
    // Nothing was installed, so m_replaced holds nothing to put back.
    if (!m_catalogue)
        return;
    // Changes nothing when Qt's own catalogue was not found.
    QCoreApplication::removeTranslator(&m_qtCatalogue);
    kit::installTranslator(m_replaced);
}

}
