#pragma once

// WalSettings: how large the SQLite engine's write-ahead log may grow, and how often its
// checkpointer says in the log what it did (WalCheckpointer.h).
//
//   zelvio-store serve --wal-limit 64       // MiB, the default
//
// The log file stays below `limitBytes` while reads and writes go on; one transaction
// larger than that (a schema step over a big store) makes it as large as itself, and the
// log is cut back to the limit once it has been started over.

#include <chrono>
#include <cstdint>

namespace store::server {

struct WalSettings {
    static constexpr std::uint64_t defaultLimitBytes = std::uint64_t(64) << 20;

    std::uint64_t limitBytes = defaultLimitBytes;
    // One line in the log this often, when checkpoints ran in between.
    std::chrono::milliseconds reportEvery{std::chrono::minutes(1)};
};

}
