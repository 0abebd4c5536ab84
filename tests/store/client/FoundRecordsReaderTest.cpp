// Query and batch answers read straight into records: every kind of value and the
// rights come through; an answer cut short or bent out of shape gives each query a clear
// error of its own, and one query's bad answer leaves the others' records alone.

#include "store/client/detail/FoundRecordsReader.h"

#include <gtest/gtest.h>

using namespace store;
using detail::FoundRecords;
using detail::FoundRecordsReader;
using detail::HttpResponse;

namespace {

const std::string fullRecord =
    R"({"objectId":"e1","createdAt":{"__type":"Date","iso":"2026-12-21T18:30:00.000Z"},)"
    R"("updatedAt":{"__type":"Date","iso":"2026-12-22T08:00:00.250Z"},)"
    R"("ACL":{"*":{"read":true},"u7":{"read":true,"write":true}},)"
    R"("fields":{"title":"Concert a la Pla\u00e7a \"Major\"","latitude":41.38,"seats":120,"isPrivate":false,)"
    R"("date":{"__type":"Date","iso":"2027-06-01T18:30:00.000Z"},)"
    R"("image":{"__type":"File","name":"image.jpg","id":"f9"}}})";

// Joins ready-made answers with commas into the body of a batch answer, without checking them, so
// that tests can put broken ones in.
std::string batchOf(const std::vector<std::string>& entries)
{
    std::string answer = R"({"answers":[)";
    for (std::size_t i = 0; i < entries.size(); ++i)
        answer += (i ? "," : "") + entries[i];
    return answer + "]}";
}

// A successful answer to one query of a batch. `records` is raw JSON, with commas between records;
// an empty text gives "results":[], a query that found nothing.
std::string found(const std::string& records) { return R"({"status":200,"body":{"results":[)" + records + "]}}"; }

// An answer that arrived with HTTP status 200, so what a test sees depends on the body alone.
base::Result<HttpResponse> ok(std::string body) { return HttpResponse{200, std::move(body)}; }

// Checks the reason in full but just the beginning of the message, since rfind() from position 0
// finds the text there or nowhere; details may follow it. A failed ASSERT leaves this helper and
// not the test that called it, and keeps error() from being asked of a success.
void expectMalformed(const FoundRecords& result, const std::string& what)
{
    ASSERT_FALSE(result) << what;
    EXPECT_EQ(result.error().reason, "store_malformed_answer") << what;
    EXPECT_EQ(result.error().message.rfind("The store's answer could not be read", 0), 0u) << what << ": " << result.error().message;
}

// For dates known to be well formed: the result is dereferenced without a test.
Date at(const char* iso) { return *parseIsoDate(iso); }

}

TEST(FoundRecordsReaderTest, ABatchAnswerGivesEachQueryItsOwnRecordsOrRefusal)
{
    FoundRecordsReader reader;
    auto refusal = R"({"status":403,"body":{"code":"permission_denied","message":"You may not read this."}})";
    // Three queries and three answers in the same order: one record, none, and a refusal. The
    // records do not carry their class, so it has to come from the list of names given here.
    auto answers = reader.readBatchAnswer({"Event", "Note", "Event"},
        ok(batchOf({found(fullRecord), found(""), refusal})));
    ASSERT_EQ(answers.size(), 3u);

    ASSERT_TRUE(answers[0]) << answers[0].error().message;
    ASSERT_EQ(answers[0]->size(), 1u);
    const Record& event = *(*answers[0])[0];
    EXPECT_EQ(event.className(), "Event");
    EXPECT_EQ(event.objectId(), "e1");
    EXPECT_EQ(event.text("title"), "Concert a la Plaça \"Major\"");
    EXPECT_EQ(event.number("latitude"), 41.38);
    // Whole numbers are read as doubles as well: 120 becomes 120.0.
    EXPECT_EQ(event.number("seats"), 120.0);
    EXPECT_EQ(event.boolean("isPrivate"), false);
    EXPECT_EQ(event.date("date"), at("2027-06-01T18:30:00.000Z"));
    // std::get throws if the field was read as another kind of value, so this checks the kind as
    // well as the name and id.
    EXPECT_EQ(std::get<FileReference>(*event.field("image")), (FileReference{"image.jpg", "f9"}));
    EXPECT_EQ(event.createdAt(), at("2026-12-21T18:30:00.000Z"));
    EXPECT_EQ(event.updatedAt(), at("2026-12-22T08:00:00.250Z"));
    ASSERT_TRUE(event.accessRights());
    EXPECT_TRUE(event.accessRights()->publicRead);
    // The "*" entry grants reading and says nothing of writing, which must count as not allowed.
    // That is also why u8, who has no entry, cannot write, while u7 can.
    EXPECT_FALSE(event.accessRights()->publicWrite);
    EXPECT_TRUE(event.accessRights()->canWrite("u7"));
    EXPECT_FALSE(event.accessRights()->canWrite("u8"));

    // Finding nothing is a success with an empty list, which callers can tell apart from the
    // refusal below.
    ASSERT_TRUE(answers[1]);
    EXPECT_TRUE(answers[1]->empty());

    ASSERT_FALSE(answers[2]);
    EXPECT_EQ(answers[2].error().code, base::ErrorCode::permissionDenied);
    EXPECT_EQ(answers[2].error().reason, "permission_denied");
    EXPECT_EQ(answers[2].error().message, "You may not read this.");
}

// Cuts the answer at each length from 0 to one byte short of the whole. Even when the first
// query's records came through complete, as when the last brace alone is missing, both queries
// must fail, so no half-read answer is passed on.
TEST(FoundRecordsReaderTest, EveryCutOfAnAnswerFailsEachQueryOnceAsUnreadable)
{
    FoundRecordsReader reader;
    auto whole = batchOf({found(fullRecord + "," + fullRecord), found("")});
    // Shows that the uncut text is readable, so the failures below come from the cut. The same
    // reader is used throughout, so nothing from a failed read may linger in it.
    ASSERT_TRUE(reader.readBatchAnswer({"Event", "Event"}, ok(whole))[0]);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        auto answers = reader.readBatchAnswer({"Event", "Event"}, ok(whole.substr(0, length)));
        ASSERT_EQ(answers.size(), 2u);
        for (const auto& answer : answers)
            expectMalformed(answer, "cut at " + std::to_string(length));
    }
    // A single query's answer has its results at the top level, with no status or body around
    // them, and goes through readQueryAnswer(), so it is cut separately.
    auto query = R"({"results":[)" + fullRecord + "]}";
    ASSERT_TRUE(reader.readQueryAnswer("Event", ok(query)));
    for (std::size_t length = 0; length < query.size(); ++length)
        expectMalformed(reader.readQueryAnswer("Event", ok(query.substr(0, length))), "query answer cut at " + std::to_string(length));
}

TEST(FoundRecordsReaderTest, AnAnswerOfAnotherShapeFailsEveryQuery)
{
    struct Case {
        const char* what;
        std::string body;
    };
    // In these cases nothing in the answer can be relied on: the text is not valid JSON, or its
    // answers cannot be matched to two queries. The byte C3 needs a continuation byte, which 28 is
    // not; it stands in an ordinary literal because a raw one would keep the backslash. 1e999 is
    // beyond a double's largest value, about 1.8e308.
    std::vector<Case> cases = {
        {"not JSON", "<html>Bad gateway</html>"},
        {"empty", ""},
        {"not an object", "[]"},
        {"no answers", R"({"results":[]})"},
        {"answers not a list", R"({"answers":{}})"},
        {"one answer fewer than queries", batchOf({found("")})},
        {"one answer more", batchOf({found(""), found(""), found("")})},
        {"text that is not UTF-8", batchOf({found(R"({"objectId":"e1","fields":{"title":"caf)" "\xC3\x28" R"("}})"), found("")})},
        {"a number too large for a double", batchOf({found(R"({"objectId":"e1","fields":{"n":1e999}})"), found("")})},
    };
    FoundRecordsReader reader;
    for (const auto& c : cases) {
        auto answers = reader.readBatchAnswer({"Event", "Event"}, ok(c.body));
        // Two results even when the body holds one answer or three: the number follows the
        // queries, so a caller can match them by position.
        ASSERT_EQ(answers.size(), 2u) << c.what;
        for (const auto& answer : answers)
            expectMalformed(answer, c.what);
    }
}

TEST(FoundRecordsReaderTest, OneQuerysUnreadableAnswerFailsThatQueryAlone)
{
    struct Case {
        const char* what;
        std::string entry;
    };
    // Here the JSON itself is valid and the fault lies inside one entry, such as 30 February or a
    // key that starts with a digit. That is what lets the damage stay with one query, unlike the
    // cases of the test before.
    std::vector<Case> cases = {
        {"a record without objectId", found(R"({"fields":{}})")},
        {"an empty objectId", found(R"({"objectId":""})")},
        {"a record that is not an object", found("42")},
        {"no results", R"({"status":200,"body":{}})"},
        {"results not a list", R"({"status":200,"body":{"results":{}}})"},
        {"no status", R"({"body":{"results":[]}})"},
        {"no body", R"({"status":200})"},
        {"an answer that is not an object", "7"},
        {"a null field", found(R"({"objectId":"e1","fields":{"title":null}})")},
        {"a list field", found(R"({"objectId":"e1","fields":{"tags":["a"]}})")},
        {"fields not an object", found(R"({"objectId":"e1","fields":[]})")},
        {"a key that is not a name", found(R"({"objectId":"e1","fields":{"1st":"x"}})")},
        {"an object without __type", found(R"({"objectId":"e1","fields":{"when":{"iso":"2026-12-21T18:30:00.000Z"}}})")},
        {"an unknown __type", found(R"({"objectId":"e1","fields":{"where":{"__type":"GeoPoint"}}})")},
        {"a date that does not exist", found(R"({"objectId":"e1","fields":{"when":{"__type":"Date","iso":"2026-02-30T10:00:00.000Z"}}})")},
        {"a date without iso", found(R"({"objectId":"e1","fields":{"when":{"__type":"Date"}}})")},
        {"a file without id", found(R"({"objectId":"e1","fields":{"image":{"__type":"File","name":"a.jpg"}}})")},
        {"a refusal whose body is not an error", R"({"status":500,"body":{"results":[]}})"},
    };
    FoundRecordsReader reader;
    for (const auto& c : cases) {
        // The bad entry comes first and a good one follows, so the reader has to get past the bad
        // one to its end and carry on from there.
        auto answers = reader.readBatchAnswer({"Event", "Note"}, ok(batchOf({c.entry, found(R"({"objectId":"n1"})")})));
        ASSERT_EQ(answers.size(), 2u) << c.what;
        ASSERT_FALSE(answers[0]) << c.what;
        // The refusal is told apart by how its description begins, so rewording that text would
        // send it to the wrong check. Its status of 500 still makes it an error of the store, even
        // though its body does not explain it.
        if (std::string(c.what).rfind("a refusal", 0) == 0)
            EXPECT_EQ(answers[0].error().code, base::ErrorCode::internal) << c.what;
        else
            expectMalformed(answers[0], c.what);
        ASSERT_TRUE(answers[1]) << c.what << ": " << answers[1].error().message;
        ASSERT_EQ(answers[1]->size(), 1u) << c.what;
        // The second query's class differs from the first's, which would show a record being filed
        // under the wrong query.
        EXPECT_EQ((*answers[1])[0]->className(), "Note") << c.what;
        EXPECT_EQ((*answers[1])[0]->objectId(), "n1") << c.what;
    }
}

TEST(FoundRecordsReaderTest, ATransportErrorOrAWholeRefusalReachesEveryQueryAsItIs)
{
    FoundRecordsReader reader;
    base::Error unreachable{base::ErrorCode::unavailable, "store_unreachable", "Zelvio could not reach the store."};
    // With no answer to read at all, the transport's error is handed to both queries and not
    // replaced by one about an unreadable answer.
    for (const auto& answer : reader.readBatchAnswer({"Event", "Event"}, unreachable))
        EXPECT_EQ(answer.error().message, unreachable.message);
    // The whole request is refused here, so the body is one error and has no list of answers. Both
    // queries get its code and message.
    auto refused = reader.readBatchAnswer({"Event", "Event"},
        HttpResponse{401, R"({"code":"invalid_session","message":"Log in again."})"});
    for (const auto& answer : refused) {
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().code, base::ErrorCode::unauthenticated);
        EXPECT_EQ(answer.error().message, "Log in again.");
    }
    // "busy" is not JSON, yet the result is not a malformed answer: with a failing status, the 503
    // alone is enough to give the code.
    auto alone = reader.readQueryAnswer("Event", HttpResponse{503, "busy"});
    ASSERT_FALSE(alone);
    EXPECT_EQ(alone.error().code, base::ErrorCode::unavailable);
}
