#pragma once

// The app's compiled catalogues (zelvio_ca.qm, zelvio_es.qm: lrelease's output of
// translations/*.ts), built into the program by the shell's build (cmake/EmbedFiles.cmake),
// so that it speaks the desktop's language from anywhere it is run or installed.

#include <string_view>

namespace shell::detail {

// The bytes of the compiled catalogue `name`; empty for one that is not built in.
std::string_view catalogueFile(std::string_view name);

}
