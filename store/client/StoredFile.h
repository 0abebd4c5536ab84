#pragma once

// StoredFile: a file held by the store, or one waiting to be uploaded.
//
// makeStoredFile wraps bytes to upload; saving the record (or signing up the account)
// that holds it uploads it first, and from then on the same shared StoredFile carries
// the store's reference. A StoredFile read from a record carries only the reference;
// loadFileData fetches its bytes.
//
//   record->setField("image", store::makeStoredFile("image.jpg", jpegBytes));

#include "store/common/FieldValue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace store {

class StoredFile {
public:
    using Bytes = std::vector<std::uint8_t>;

    StoredFile(std::string name, Bytes bytes);
    explicit StoredFile(FileReference reference);

    const std::string& name() const { return m_name; }
    bool isUploaded() const { return m_reference.has_value(); }
    // Present once uploaded (or when read from a record).
    const std::optional<FileReference>& reference() const { return m_reference; }
    // The bytes waiting for upload; empty once uploaded.
    const Bytes& pendingBytes() const { return m_bytes; }

    // The client calls this when the upload has succeeded.
    void markUploaded(FileReference reference);

private:
    std::string m_name;
    Bytes m_bytes;
    std::optional<FileReference> m_reference;
};

using StoredFilePtr = std::shared_ptr<StoredFile>;

// A new file to upload with the next save; absent when `bytes` is empty.
StoredFilePtr makeStoredFile(std::string name, StoredFile::Bytes bytes);

}
