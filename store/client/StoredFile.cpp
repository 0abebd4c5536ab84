/*
 * Holds a file as bytes to upload or as a reference to a stored one; markUploaded turns the first
 * into the second.
 */
#include "store/client/StoredFile.h"

namespace store {

StoredFile::StoredFile(std::string name, Bytes bytes) : m_name(std::move(name)), m_bytes(std::move(bytes)) {}

// Members initialise in declaration order, so m_name must stay declared before m_reference, whose
// initialiser moves from reference.
StoredFile::StoredFile(FileReference reference) : m_name(reference.name), m_reference(std::move(reference)) {}

void StoredFile::markUploaded(FileReference reference)
{
    m_name = reference.name;
    m_reference = std::move(reference);
    m_bytes.clear();
    // clear() alone keeps the capacity.
    m_bytes.shrink_to_fit();
}

StoredFilePtr makeStoredFile(std::string name, StoredFile::Bytes bytes)
{
    // Empty content gives null, so callers must check.
    if (bytes.empty())
        return nullptr;
    return std::make_shared<StoredFile>(std::move(name), std::move(bytes));
}

}
