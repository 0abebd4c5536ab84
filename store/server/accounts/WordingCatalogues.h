#pragma once

// The service's compiled catalogues (zelvio-store_ca.mo, zelvio-store_es.mo: msgfmt's
// output of translations/zelvio-store_*.po), built into the service by its build
// (cmake/EmbedFiles.cmake), so that it speaks them wherever it runs.

#include <string_view>

namespace store::server {

// The bytes of the compiled catalogue `name`; empty for one that is not built in.
std::string_view wordingCatalogue(std::string_view name);

}
