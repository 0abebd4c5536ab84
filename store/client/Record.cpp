/*
 * Holds a record's fields together with two companions under the same keys: the StoredFile objects
 * behind file fields, and the keys removed since the last save. The setters keep the three in
 * step, changesSinceSave turns them into what a save sends, and adoptStored replaces them with the
 * store's answer. For a file still to be uploaded, pendingFiles comes first, and
 * refreshFileReferences after the upload puts the real reference in the field.
 */
#include "store/client/Record.h"

namespace store {

namespace {

// The stored type must be exactly T: no conversion is tried, so number() on a boolean field is
// absent.
template<typename T>
std::optional<T> fieldAs(const FieldMap& fields, std::string_view key)
{
    auto found = fields.find(std::string(key));
    if (found == fields.end())
        return std::nullopt;
    const T* value = std::get_if<T>(&found->second);
    return value ? std::optional<T>(*value) : std::nullopt;
}

}

Record::Record(std::string className) : m_className(std::move(className)) {}

Record::~Record() = default;

std::optional<FieldValue> Record::field(std::string_view key) const
{
    auto found = m_fields.find(std::string(key));
    if (found == m_fields.end())
        return std::nullopt;
    return found->second;
}

void Record::setField(const std::string& key, std::optional<FieldValue> value)
{
    // The old file goes first. Left behind, it would still be uploaded, and refreshFileReferences
    // would write its reference over the new value.
    m_files.erase(key);
    if (!value) {
        // On a saved record the removal is noted even for a key not held here, since the store may
        // hold it. On a new record it is noted when there was a field to erase.
        if (m_fields.erase(key) > 0 || !isNew())
            m_removed.insert(key);
        return;
    }
    // This comes before the move below, because the pointer looks into value.
    if (auto* reference = std::get_if<FileReference>(&*value))
        m_files[key] = std::make_shared<StoredFile>(*reference);
    m_fields[key] = std::move(*value);
    m_removed.erase(key);
}

void Record::setField(const std::string& key, StoredFilePtr file)
{
    if (!file) {
        setField(key, std::optional<FieldValue>());
        return;
    }
    // Without an upload there is no reference yet, so the field gets the file's name with an empty
    // id until refreshFileReferences replaces it.
    m_fields[key] = file->reference().value_or(FileReference{file->name(), ""});
    m_files[key] = std::move(file);
    m_removed.erase(key);
}

std::optional<std::string> Record::text(std::string_view key) const { return fieldAs<std::string>(m_fields, key); }
std::optional<double> Record::number(std::string_view key) const { return fieldAs<double>(m_fields, key); }
std::optional<bool> Record::boolean(std::string_view key) const { return fieldAs<bool>(m_fields, key); }
std::optional<Date> Record::date(std::string_view key) const { return fieldAs<Date>(m_fields, key); }

StoredFilePtr Record::file(std::string_view key) const
{
    auto found = m_files.find(key);
    return found == m_files.end() ? nullptr : found->second;
}

void Record::setAccessRights(AccessRights rights)
{
    m_access = std::move(rights);
    m_accessChanged = true;
}

std::vector<std::pair<std::string, StoredFilePtr>> Record::pendingFiles() const
{
    std::vector<std::pair<std::string, StoredFilePtr>> pending;
    for (const auto& [key, file] : m_files) {
        if (!file->isUploaded())
            pending.emplace_back(key, file);
    }
    return pending;
}

void Record::refreshFileReferences()
{
    for (const auto& [key, file] : m_files) {
        if (file->isUploaded())
            m_fields[key] = *file->reference();
    }
}

FieldChanges Record::changesSinceSave() const
{
    FieldChanges changes;
    for (const auto& [key, value] : m_fields)
        changes.emplace(key, value);
    for (const auto& key : m_removed)
        changes.emplace(key, std::nullopt);
    return changes;
}

void Record::adoptStored(std::string objectId, FieldMap fields, std::optional<AccessRights> rights,
                         std::optional<Date> createdAt, std::optional<Date> updatedAt)
{
    m_objectId = std::move(objectId);
    m_createdAt = createdAt;
    m_updatedAt = updatedAt;
    // An answer without rights leaves the ones held here in place.
    if (rights)
        m_access = std::move(rights);
    m_accessChanged = false;
    m_removed.clear();
    // Keep the StoredFile objects the app holds when the store echoes their references.
    std::map<std::string, StoredFilePtr, std::less<>> files;
    for (const auto& [key, value] : fields) {
        auto* reference = std::get_if<FileReference>(&value);
        if (!reference)
            continue;
        auto kept = m_files.find(key);
        // The same file under the same key keeps its object, so a holder of the old pointer and
        // file() still share it. A changed reference gets a new StoredFile.
        bool same = kept != m_files.end() && kept->second->reference() == *reference;
        files[key] = same ? kept->second : std::make_shared<StoredFile>(*reference);
    }
    m_files = std::move(files);
    m_fields = std::move(fields);
}

}
