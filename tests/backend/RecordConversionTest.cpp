/*
 * Checks how stored records become the app's Event and User values. The fixture signs up an owner,
 * saves complete event records and reads them back through a query, so the conversion works on
 * what the store returns. A conversion returns at once and the photo follows later, so tests that
 * depend on it run the main loop until the image or a callback arrives. Further cases cover a
 * photo that cannot be decoded, a missing title, the privacy flag and another person's account.
 */
#include "backend/RecordConversion.h"

#include "backend/Schema.h"
#include "base/Log.h"
#include "support/StoreClientFixture.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;

namespace {

// JPEG does not keep pixels exactly, so tests recognise a photo by its size. If encoding fails the
// result is empty rather than an error.
store::StoredFile::Bytes photoJpeg(int width, int height)
{
    auto jpeg = kit::Image::solid(width, height, kit::Color::rgb(0.2, 0.6, 0.9))->jpegData(0.8);
    return jpeg ? *jpeg : store::StoredFile::Bytes{};
}

class RecordConversionTest : public StoreClientFixture {
protected:
    void SetUp() override
    {
        // Set before the sign-up and any save, so that the records written afterwards are readable
        // by everyone, with the current user granted access besides.
        store::AccessRights readableByAll;
        readableByAll.publicRead = true;
        client->setDefaultAccess(readableByAll, store::GrantCurrentUser::yes);
        owner = signUpAs(*client, "owner");
    }

    // A complete Event record as the new-event form writes it, saved in the store, then
    // read back through a query as the screens do.
    store::RecordPtr savedEvent(store::StoredFile::Bytes imageBytes,
        std::function<void(store::Record&)> adjust = {})
    {
        auto record = client->newRecord(schema::eventClass);
        record->setField(schema::key::userId, owner->objectId());
        record->setField(schema::key::title, std::string("Castells"));
        record->setField(schema::key::description, std::string("Human towers in the square"));
        record->setField(schema::key::category, std::string("Community"));
        record->setField(schema::key::location, std::string("Plaça de la Vila, Vilafranca del Penedès"));
        record->setField(schema::key::latitude, 41.34637);
        record->setField(schema::key::longitude, 1.69804);
        record->setField(schema::key::isPrivate, false);
        // 30 August 2027, 18:00 UTC; the first test compares the event's date with the same
        // expression.
        record->setField(schema::key::date, store::Date(std::chrono::sys_days(2027y / 8 / 30) + 18h));
        record->setField(schema::key::image, store::makeStoredFile(schema::imageFileName, std::move(imageBytes)));
        // Runs when every field is filled but nothing is saved yet, so a test can change or remove
        // a single field of an otherwise complete record.
        if (adjust)
            adjust(*record);
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one. Callers check the result for null instead.
        EXPECT_TRUE(save(*client, record));
        auto found = find(*client, store::RecordQuery(schema::eventClass).equals("objectId", record->objectId()));
        EXPECT_TRUE(found) << (found ? "" : found.error().message);
        EXPECT_TRUE(found && found->size() == 1) << (found ? found->size() : 0);
        return found && !found->empty() ? found->front() : nullptr;
    }

    store::UserAccountPtr owner;
};

TEST_F(RecordConversionTest, AnEventIsBuiltAtOnceAndItsPhotoArrivesLaterOnTheSameSharedValue)
{
    auto record = savedEvent(photoJpeg(64, 48));
    ASSERT_TRUE(record);

    EventPtr event = eventFromRecord(*record, *client);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->image(), nullptr) << "the photo is loaded in the background";
    std::vector<EventPtr> list{event};
    // Copying the vector copies pointers, so the photo that arrives later must show through this
    // copy too.
    std::vector<EventPtr> nextScreen = list;

    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return event->image() != nullptr; }, 10s));
    EXPECT_EQ(nextScreen.front()->image()->width(), 64);
    EXPECT_EQ(nextScreen.front()->image()->height(), 48);

    EXPECT_EQ(event->eventId(), record->objectId());
    EXPECT_EQ(event->title(), "Castells");
    EXPECT_EQ(event->descrip(), "Human towers in the square");
    EXPECT_EQ(event->userId(), owner->objectId());
    EXPECT_EQ(event->category(), "Community");
    EXPECT_EQ(event->location(), "Plaça de la Vila, Vilafranca del Penedès");
    // The record holds doubles and the event floats. Without the f suffix 41.34637 would be
    // compared as a double, which differs from its float rounding.
    EXPECT_EQ(event->latitude(), 41.34637f);
    EXPECT_EQ(event->longitude(), 1.69804f);
    EXPECT_EQ(event->date(), std::chrono::sys_days(2027y / 8 / 30) + 18h);
}

TEST_F(RecordConversionTest, APhotoThatIsNotAPictureLeavesTheEventWithoutOneAndReportsNothing)
{
    // Ten bytes of plain text under the image's name: they are stored and loaded like a photo, but
    // cannot be decoded.
    auto record = savedEvent({'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
    ASSERT_TRUE(record);
    base::LogCapture log;

    int settled = 0;
    // The image is null from the start, so its absence cannot be waited for. The callback marks
    // the end of the load even when no picture came of it.
    EventPtr event = eventFromRecord(*record, *client, [&] { ++settled; });
    ASSERT_TRUE(event);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return settled > 0; }, 10s)) << "the photo's load never ended";

    EXPECT_EQ(settled, 1);
    EXPECT_EQ(event->image(), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(RecordConversionTest, ARecordWithoutAFieldEveryEventHasIsSkippedWithALogLine)
{
    // Setting nullopt takes the title out, and the rest stays complete, so the title is the sole
    // reason for skipping the record.
    auto record = savedEvent(photoJpeg(8, 8), [](store::Record& r) { r.setField(schema::key::title, std::nullopt); });
    ASSERT_TRUE(record);
    base::LogCapture log;

    EXPECT_EQ(eventFromRecord(*record, *client), nullptr);
    // The line has to carry the record's id, so that the skipped record can be found.
    EXPECT_THAT(log.lines(), testing::Contains(testing::HasSubstr(record->objectId())));
}

TEST_F(RecordConversionTest, OnlyARecordMarkedNotPrivateIsPublic)
{
    struct Case {
        const char* name;
        std::optional<store::FieldValue> isPrivate;
        bool isPublic;
    };
    // Only a stored boolean false makes an event public. A missing value or one of another type
    // counts as private, even the text "false" and the number 0.
    const Case cases[] = {
        {"false", false, true},
        {"true", true, false},
        {"absent", std::nullopt, false},
        {"text \"false\"", std::string("false"), false},
        {"number 0", 0.0, false},
    };
    for (const auto& c : cases) {
        // The record is never saved; the check needs nothing but this one field.
        store::Record record(schema::eventClass);
        record.setField(schema::key::isPrivate, c.isPrivate);
        EXPECT_EQ(isPublicEvent(record), c.isPublic) << c.name;
    }
}

TEST_F(RecordConversionTest, AnAccountBecomesAUserWithoutItsEmailAndWithItsPhotoLater)
{
    auto account = std::make_shared<store::UserAccount>();
    account->setUsername("marta");
    account->setPassword("a long password");
    account->setEmail("marta@example.org");
    account->setField(schema::key::name, std::string("Marta"));
    account->setField(schema::key::surname, std::string("Puig"));
    account->setField(schema::key::birthday, store::Date(std::chrono::sys_days(1990y / 3 / 5)));
    account->setField(schema::key::image, store::makeStoredFile(schema::imageFileName, photoJpeg(20, 30)));
    // Signing up through a second client with its own data directory leaves the owner logged in on
    // the first, which then reads the account as somebody else's.
    auto other = clientFor(clientData.path() / "second-device");
    ASSERT_TRUE(await<base::Result<void>>([&](auto done) { other->signUp(account, done); }));

    auto found = find(*client, store::userQuery().equals("objectId", account->objectId()));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    // The query yields plain record pointers, so the account has to be cast back to its own type
    // before conversion.
    auto listed = std::dynamic_pointer_cast<store::UserAccount>(found->front());
    ASSERT_TRUE(listed);

    UserPtr user = userFromAccount(*listed, *client);
    EXPECT_EQ(user->userId(), account->objectId());
    EXPECT_EQ(user->name(), "Marta");
    EXPECT_EQ(user->surname(), "Puig");
    EXPECT_EQ(user->username(), "marta");
    // The account was saved with an address, yet the converted user has an empty one.
    EXPECT_EQ(user->email(), "");
    EXPECT_EQ(user->birthday(), std::chrono::sys_days(1990y / 3 / 5));
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return user->image() != nullptr; }, 10s));
    // The photo was made 20 by 30, so a height of 30 also shows that the sides were not swapped.
    EXPECT_EQ(user->image()->height(), 30);
}

}
