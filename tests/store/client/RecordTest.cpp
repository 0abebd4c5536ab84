/*
 * Checks records, stored files and queries in memory, with no store running. Tests play the
 * store's part by calling adoptStored and markUploaded by hand, then look at what the record would
 * send or still holds.
 */
#include "store/client/Record.h"
#include "store/client/RecordQuery.h"
#include "store/client/UserAccount.h"

#include <gtest/gtest.h>

using namespace store;

TEST(RecordTest, SettingAnAbsentValueRemovesTheKeyAndTheRemovalIsSentWithTheNextSave)
{
    Record record("Event");
    record.setField("title", std::string("Concert"));
    record.setField("latitude", 41.38);
    record.setField("title", std::nullopt);
    EXPECT_FALSE(record.field("title"));
    EXPECT_EQ(record.number("latitude"), 41.38);
    EXPECT_FALSE(record.text("latitude")) << "a typed reader of another kind gives absent";

    // Adopting the current fields makes them the saved baseline, so the removal on the next line
    // is a change against it.
    record.adoptStored("k3J9", record.fields(), std::nullopt, std::nullopt, std::nullopt);
    record.setField("latitude", std::nullopt);
    auto changes = record.changesSinceSave();
    // A removal is a key that is present with no value; a key missing from the map would mean an
    // unchanged field.
    ASSERT_EQ(changes.count("latitude"), 1u);
    EXPECT_FALSE(changes.at("latitude").has_value());
}

TEST(RecordTest, AFileFieldKeepsTheSameSharedStoredFileThroughUploadAndSave)
{
    Record record("Event");
    EXPECT_FALSE(makeStoredFile("image.jpg", {}));
    auto file = makeStoredFile("image.jpg", {0xFF, 0xD8, 0xFF});
    record.setField("image", file);
    EXPECT_EQ(record.file("image"), file);
    ASSERT_EQ(record.pendingFiles().size(), 1u);
    // Until the upload the field already holds a reference, with an empty id.
    EXPECT_EQ(std::get<FileReference>(*record.field("image")).id, "");

    // The upload is recorded on the shared file object; refreshFileReferences then brings its id
    // into the record's field.
    file->markUploaded({"image.jpg", "abcdef"});
    record.refreshFileReferences();
    EXPECT_TRUE(record.pendingFiles().empty());
    EXPECT_EQ(std::get<FileReference>(*record.field("image")).id, "abcdef");
    record.adoptStored("id1", record.fields(), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(record.file("image"), file) << "the store's echo of the reference keeps the app's object";

    // A null file pointer removes the field, as std::nullopt does.
    record.setField("image", StoredFilePtr());
    EXPECT_FALSE(record.field("image"));
    EXPECT_FALSE(record.file("image"));
}

TEST(RecordTest, QueriesChainConstraintsAndOrderings)
{
    auto query = RecordQuery("Event").equals("category", std::string("Arts")).containsText("location", "Bar").ascendingBy("date");
    ASSERT_EQ(query.description().constraints.size(), 2u);
    EXPECT_EQ(query.description().constraints[1].op, ConstraintOp::containsText);
    EXPECT_EQ(query.description().order, std::vector<std::string>{"date"});
    EXPECT_FALSE(query.description().limit);
    EXPECT_EQ(userQuery().className(), UserAccount::accountClassName);
}
