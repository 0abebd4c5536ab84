#pragma once

// Record: one record of a named class, as the app reads and writes it.
//
// A record has a class name, an objectId the store assigns on the first save, and keyed
// fields. field(key) gives a value or absent; setField(key, value) sets one and
// setField(key, std::nullopt) removes the key (the removal reaches the store with the
// next save). Files are set as StoredFile values and uploaded by saveRecord.
//
//   auto event = store::newRecord("Event");
//   event->setField("title", std::string("Concert"));
//   event->setField("image", store::makeStoredFile("image.jpg", jpeg));
//   store::saveRecord(event, [event](base::Result<void> saved) { ... event->objectId() ... });
//
// Records are shared (RecordPtr) so that a screen can keep one and save it later. They
// are touched on the main thread only.

#include "store/client/StoredFile.h"
#include "store/common/AccessRights.h"
#include "store/common/FieldValue.h"
#include "store/common/ValueCodec.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class Record {
public:
    explicit Record(std::string className);
    virtual ~Record();

    const std::string& className() const { return m_className; }
    // Empty until the record has been saved.
    const std::string& objectId() const { return m_objectId; }
    bool isNew() const { return m_objectId.empty(); }
    std::optional<Date> createdAt() const { return m_createdAt; }
    std::optional<Date> updatedAt() const { return m_updatedAt; }

    // A file not uploaded yet reads as a FileReference with an empty id.
    std::optional<FieldValue> field(std::string_view key) const;
    void setField(const std::string& key, std::optional<FieldValue> value);
    // A null file removes the key.
    void setField(const std::string& key, StoredFilePtr file);

    // Typed readers: absent when the key is missing or holds another kind.
    std::optional<std::string> text(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<Date> date(std::string_view key) const;
    // The same shared StoredFile each time, for a file set here or read from the store.
    StoredFilePtr file(std::string_view key) const;

    const FieldMap& fields() const { return m_fields; }

    // The rights the record will be saved with (setRecordAccess) or was read with.
    const std::optional<AccessRights>& accessRights() const { return m_access; }

    // --- For the store client ---
    void setAccessRights(AccessRights rights);
    bool hasAccessChanged() const { return m_accessChanged; }
    // Files set on this record that still wait for their upload, by key.
    std::vector<std::pair<std::string, StoredFilePtr>> pendingFiles() const;
    // Copies uploaded files' references into the fields.
    void refreshFileReferences();
    // Every field, and every key removed since the last save as absent.
    FieldChanges changesSinceSave() const;
    // Takes what the store answered: identity, dates, rights and fields.
    void adoptStored(std::string objectId, FieldMap fields, std::optional<AccessRights> rights,
                     std::optional<Date> createdAt, std::optional<Date> updatedAt);

private:
    std::string m_className;
    std::string m_objectId;
    std::optional<Date> m_createdAt;
    std::optional<Date> m_updatedAt;
    FieldMap m_fields;
    std::map<std::string, StoredFilePtr, std::less<>> m_files;
    std::set<std::string> m_removed;
    std::optional<AccessRights> m_access;
    bool m_accessChanged = false;
};

using RecordPtr = std::shared_ptr<Record>;

}
