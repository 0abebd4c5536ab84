#pragma once

// writeFileAtomically: replaces a file whole or not at all.
//
//   if (auto written = store::writeFileAtomically(folder / "login.json", text); !written)
//       base::log(written.error().message);
//
// The bytes go to a hidden temporary file beside the target (".<name>.tmp" in the same
// folder, so the rename never crosses a file system), which is then renamed over the
// target: a reader sees the old file or the new one, never part of either. A temporary
// file left behind by a crash is replaced. On any failure the temporary file is removed
// and the target is left as it was. The folder must exist; the new file gets `mode`.
//
// Durability::synced flushes the file to disk before the rename and the folder after it,
// so an acknowledged write survives a power cut. Durability::unsynced leaves both to the
// system, for copies that can be made again (a cache).
//
// Errors: "file_error", with a message naming the step, the path and the system's reason
// ("open /data/.x.tmp: Permission denied").

#include "base/Result.h"

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace store {

enum class Durability { synced, unsynced };

base::Result<void> writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                      Durability durability = Durability::synced, mode_t mode = 0600);

}
