#pragma once

// readFileBytes: a whole file's bytes (files are at most the upload limit, 10 MiB), for
// serving a stored file and for copying one into a backup.
//
//   auto bytes = readFileBytes(folder / id);   // Result<std::string>; "file_error" naming the step

#include <filesystem>
#include <string>

#include "base/Result.h"

namespace store::server {

base::Result<std::string> readFileBytes(const std::filesystem::path& path);

}
