#include "store/client/detail/FileCache.h"

#include "store/common/AtomicFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace store::detail {

namespace {

bool isSafeId(const std::string& id)
{
    return !id.empty() && id.size() <= 128 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

}

FileCache::FileCache(std::filesystem::path folder) : m_folder(std::move(folder)) {}

std::optional<std::string> FileCache::read(const std::string& id) const
{
    if (!isSafeId(id))
        return std::nullopt;
    std::ifstream in(m_folder / id, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Copies are written unsynced, so a power cut can leave one empty: load it again.
    if (bytes.str().empty())
        return std::nullopt;
    return bytes.str();
}

void FileCache::write(const std::string& id, const std::string& bytes) const
{
    if (!isSafeId(id))
        return;
    std::error_code ignored;
    std::filesystem::create_directories(m_folder, ignored);
    ::chmod(m_folder.c_str(), 0700);
    // Best effort, and not flushed to disk: a copy lost in a crash is downloaded again.
    (void)writeFileAtomically(m_folder / id, bytes, Durability::unsynced);
}

}
