#pragma once

// The app's catalogues as the tests read them: every message of translations/zelvio_LANG.ts
// with its context, its English source, its translation and the type lupdate gave it
// ("unfinished", "vanished", "obsolete"; empty for a finished one), read with Qt's XML
// reader.
//
//   for (const auto& entry : shelltest::readCatalogue(shelltest::cataloguePath("ca"))) ...

#include "support/TestPaths.h"

#include <QFile>
#include <QXmlStreamReader>

#include <filesystem>
#include <string>
#include <vector>

namespace shelltest {

struct CatalogueEntry {
    std::string context;
    std::string source;
    std::string translation;
    std::string type;
};

inline std::filesystem::path cataloguePath(const std::string& language, const std::filesystem::path& folder = {})
{
    return (folder.empty() ? testsupport::sourceDir() / "translations" : folder) / ("zelvio_" + language + ".ts");
}

inline std::vector<CatalogueEntry> readCatalogue(const std::filesystem::path& path)
{
    std::vector<CatalogueEntry> entries;
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    std::string context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText().toStdString();
        } else if (xml.name() == u"message") {
            entries.push_back({context, {}, {}, {}});
        } else if (xml.name() == u"source" && !entries.empty()) {
            entries.back().source = xml.readElementText().toStdString();
        } else if (xml.name() == u"translation" && !entries.empty()) {
            entries.back().type = xml.attributes().value("type").toString().toStdString();
            entries.back().translation = xml.readElementText().toStdString();
        }
    }
    return entries;
}

}
