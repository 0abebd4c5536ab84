#include "store/server/files/FileStorage.h"

#include "store/common/Names.h"

namespace store::server {

bool FileStorage::isValidFileName(std::string_view name)
{
    if (name.empty() || name.size() > 255 || name == "." || name == ".." || !isValidUtf8(name))
        return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return false;
    }
    return true;
}

base::Error FileStorage::invalidFileName()
{
    return {base::ErrorCode::invalidArgument, "invalid_file_name",
        "A file name is 1 to 255 characters, not \".\" or \"..\", without \"/\", \"\\\" or control characters."};
}

std::string FileStorage::fileTable(const SqlTypes& types, const std::string& moreColumns)
{
    std::string integer = types.integer;
    return "CREATE TABLE stored_file (id " + std::string(types.key) + " PRIMARY KEY, name TEXT NOT NULL,"
        " content_type TEXT NOT NULL, size " + integer + " NOT NULL, created_at " + integer + " NOT NULL" + moreColumns + ");";
}

}
