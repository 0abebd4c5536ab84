/*
 * Builds a zip in a memory buffer that libzip writes to as if it were a file. The constructor
 * cannot return an error, so a failed setup leaves m_archive null, which add() and finish()
 * report. Files are added first; finish() then closes the archive, which writes it, and reads the
 * buffer back.
 */
#include "store/server/domain/ZipArchive.h"

#include <zip.h>

#include <cstdio>

namespace store::server::domain {

namespace {

base::Error zipFailed(const std::string& what)
{
    return {base::ErrorCode::internal, "zip_failed", "zip: " + what};
}

}

void ZipArchive::SourceRelease::operator()(zip_source* source) const
{
    zip_source_free(source);
}

// Drops the archive without writing it, for one that was never finished or failed to close.
void ZipArchive::ArchiveDiscard::operator()(zip* archive) const
{
    zip_discard(archive);
}

ZipArchive::ZipArchive()
{
    zip_error_t error;
    zip_error_init(&error);
    m_buffer.reset(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (m_buffer) {
        // The archive would free its source when it closes; the bytes are read from it after.
        zip_source_keep(m_buffer.get());
        m_archive.reset(zip_open_from_source(m_buffer.get(), ZIP_TRUNCATE, &error));
    }
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive() = default;

base::Result<void> ZipArchive::add(const std::string& name, std::string bytes, Compression compression)
{
    if (!m_archive)
        return zipFailed("no archive");
    // A deque does not move its elements when it grows at the end, so the pointer given to libzip
    // stays valid. In a vector, short strings would move along with their bytes.
    const std::string& kept = m_contents.emplace_back(std::move(bytes));
    zip_source_t* source = zip_source_buffer(m_archive.get(), kept.data(), kept.size(), 0);
    if (!source)
        return zipFailed(zip_strerror(m_archive.get()));
    // On success the archive owns the source; only after a failure is it freed here. A name
    // already in the archive is such a failure, as overwriting is not asked for.
    auto index = zip_file_add(m_archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return zipFailed(zip_strerror(m_archive.get()));
    }
    if (compression == Compression::store && zip_set_file_compression(m_archive.get(), zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
        return zipFailed(zip_strerror(m_archive.get()));
    return {};
}

base::Result<std::string> ZipArchive::finish() &&
{
    if (!m_archive)
        return zipFailed("no archive");
    // The added contents are read and compressed here. A failed close leaves the archive open, and
    // m_archive still discards it.
    if (zip_close(m_archive.get()) != 0)
        return zipFailed(zip_strerror(m_archive.get()));
    m_archive.release(); // closed: freed by zip_close
    zip_source_t* buffer = m_buffer.get();
    if (zip_source_open(buffer) != 0)
        return zipFailed("reopen");
    std::string bytes;
    char chunk[64 * 1024];
    zip_int64_t count;
    // Zero ends the data and a negative count is an error, looked at only after the source is
    // closed.
    while ((count = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, std::size_t(count));
    zip_source_close(buffer);
    if (count < 0)
        return zipFailed("read");
    return bytes;
}

}
