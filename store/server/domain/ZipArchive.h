#pragma once

// ZipArchive: a zip file made in memory with libzip, for an answer that carries several
// files at once (a person's own data).
//
//   ZipArchive zip;
//   zip.add("account.json", text);
//   zip.add("photos/abc.jpg", bytes);
//   auto bytes = std::move(zip).finish();      // Result<std::string>: the whole archive
//
// JSON compresses; photos are stored as they are (a JPEG gains nothing from deflate).
// Names are UTF-8. Errors are internal ("zip_failed").

#include <deque>
#include <memory>
#include <string>

#include "base/Result.h"

struct zip;
struct zip_source;

namespace store::server::domain {

class ZipArchive {
public:
    enum class Compression { deflate, store };

    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    base::Result<void> add(const std::string& name, std::string bytes, Compression compression = Compression::deflate);
    // The archive's bytes; the archive takes no more files after.
    base::Result<std::string> finish() &&;

private:
    struct SourceRelease {
        void operator()(zip_source* source) const;
    };
    struct ArchiveDiscard {
        void operator()(zip* archive) const;
    };

    std::unique_ptr<zip_source, SourceRelease> m_buffer;
    std::unique_ptr<zip, ArchiveDiscard> m_archive;
    // libzip reads an added file's bytes only when the archive is written.
    std::deque<std::string> m_contents;
};

}
