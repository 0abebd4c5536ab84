// Paging through a class with limit and skip, against a real zelvio-store: the pages
// follow the query's order without gaps or repeats, and a limit the store refuses is an
// error, not a short answer.

#include "store/common/QueryDescription.h"
#include "support/StoreClientFixture.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

class RecordQueryPagingTest : public StoreClientFixture {
protected:
    void SetUp() override
    {
        // Everyone reads and writes: the client has no login, and one test deletes.
        store::AccessRights everyone;
        everyone.publicRead = true;
        everyone.publicWrite = true;
        client->setDefaultAccess(everyone, store::GrantCurrentUser::no);
        // Saved out of order, and two with the same title: the order breaks ties itself.
        for (const char* title : {"c", "a", "e", "b", "d", "b"}) {
            auto record = client->newRecord("Event");
            record->setField("title", std::string(title));
            ASSERT_TRUE(save(*client, record));
        }
    }

    std::vector<std::string> page(int limit, int skip)
    {
        auto found = find(*client, store::RecordQuery("Event").ascendingBy("title").limit(limit).skip(skip));
        std::vector<std::string> titles;
        EXPECT_TRUE(found) << (found ? "" : found.error().message);
        if (found)
            for (const auto& record : *found)
                titles.push_back(record->text("title").value_or("?"));
        return titles;
    }
};

TEST_F(RecordQueryPagingTest, PagesFollowTheOrderWithoutGapsOrRepeats)
{
    EXPECT_THAT(page(4, 0), ElementsAre("a", "b", "b", "c"));
    EXPECT_THAT(page(4, 4), ElementsAre("d", "e"));
    EXPECT_THAT(page(4, 8), ElementsAre());
    EXPECT_THAT(page(store::QueryDescription::maximumLimit, 0), ElementsAre("a", "b", "b", "c", "d", "e"));
}

TEST_F(RecordQueryPagingTest, PagesAfterTheLastRecordReachEveryListedRecordOnceAndThoseAddedBehind)
{
    auto all = find(*client, store::RecordQuery("Event").ascendingBy("title").ascendingBy("objectId"));
    ASSERT_TRUE(all);
    std::vector<store::FieldValue> ids;
    for (const auto& record : *all)
        ids.push_back(record->objectId());
    auto late = client->newRecord("Event");
    late->setField("title", std::string("f"));
    ASSERT_TRUE(save(*client, late));
    ids.push_back(late->objectId());

    std::vector<std::string> titles;
    store::RecordPtr last;
    for (int page = 0; page < 10; ++page) {
        auto query = store::RecordQuery("Event").in("objectId", ids).ascendingBy("title").ascendingBy("objectId").limit(4);
        if (last)
            query.after(*last);
        auto found = find(*client, query);
        ASSERT_TRUE(found) << found.error().message;
        for (const auto& record : *found)
            titles.push_back(record->text("title").value_or("?"));
        if (found->size() < 4)
            break;
        last = found->back();
        // Gone after its page: the position it left still holds.
        ASSERT_TRUE(remove(*client, last));
    }
    EXPECT_THAT(titles, ElementsAre("a", "b", "b", "c", "d", "e", "f"));
}

TEST_F(RecordQueryPagingTest, ALimitTheStoreDoesNotAllowIsAnError)
{
    for (int limit : {0, store::QueryDescription::maximumLimit + 1}) {
        SCOPED_TRACE(limit);
        auto found = find(*client, store::RecordQuery("Event").limit(limit));
        EXPECT_FALSE(found);
    }
}

}
