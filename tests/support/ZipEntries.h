#pragma once

// zipEntries: every entry of a zip archive, by name, read with libzip (with its
// consistency checks): for tests of the store's download of a person's data.
//
//   auto entries = testsupport::zipEntries(download.body);
//   auto account = nlohmann::json::parse(entries["account.json"]);
//
// Header-only: only the test executables that read zips link libzip. Not a zip (or a
// damaged one) is a test failure and no entries.

#include <zip.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace testsupport {

inline std::map<std::string, std::string> zipEntries(const std::string& bytes)
{
    std::map<std::string, std::string> entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        ADD_FAILURE() << "not a zip";
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        std::string content(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        EXPECT_EQ(zip_fread(file, content.data(), stat.size), zip_int64_t(stat.size)) << stat.name;
        zip_fclose(file);
        entries[stat.name] = content;
    }
    zip_close(archive);
    return entries;
}

}
