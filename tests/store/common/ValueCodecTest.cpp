/*
 * Takes field values through JSON and back, and holds dates, single values and whole field maps
 * against tables of accepted and refused input. A value is encoded, dumped to text, parsed and
 * decoded, so the comparison covers what would really be stored or sent. Refusals are judged by
 * the error's reason and by what its message names, since callers see both. The tests share no
 * state beyond the helper that builds dates, so they can run in any order.
 */
#include "store/common/ValueCodec.h"

#include <gtest/gtest.h>

using namespace store;
using namespace std::chrono;
using nlohmann::json;

namespace {

// Adds the time of day to the UTC midnight of the given day, with no time zone involved. Days
// before 1970 give negative times: 1969-12-31 23:59:59.999 is one millisecond before the epoch.
Date dateOf(int y, unsigned mo, unsigned d, int h, int mi, int s, int ms)
{
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
}

}

TEST(ValueCodecTest, EveryKindSurvivesTheRoundTrip)
{
    // The picks sit at the edges of each kind: text that is empty or not ASCII, 0.0 beside false,
    // a date before the epoch, a leap day. Values of different kinds never compare equal, so a 0.0
    // that came back as false would fail.
    const FieldValue values[] = {
        std::string("Barcelona"), std::string(""), std::string("Sant Adrià de Besòs"),
        41.38, -0.5, 0.0, true, false,
        dateOf(2026, 12, 21, 18, 30, 0, 0), dateOf(1969, 12, 31, 23, 59, 59, 999), dateOf(2000, 2, 29, 0, 0, 0, 7),
        FileReference{"image.jpg", "f0Ab_x"},
    };
    for (const auto& value : values) {
        auto text = valueToJson(value).dump();
        auto decoded = valueFromJson(json::parse(text), "k");
        // The text after << is evaluated only when the assertion fails, which is the one case
        // where there is an error to read.
        ASSERT_TRUE(decoded) << text << ": " << decoded.error().message;
        EXPECT_EQ(*decoded, value) << text;
    }
}

TEST(ValueCodecTest, DatesAreUtcWithMilliseconds)
{
    EXPECT_EQ(formatIsoDate(dateOf(2026, 12, 21, 18, 30, 0, 5)), "2026-12-21T18:30:00.005Z");
    EXPECT_EQ(formatIsoDate(Date{}), "1970-01-01T00:00:00.000Z");
    // One millisecond before the epoch must round down to the previous day. Truncating -1 ms
    // toward zero would give day 0 and print a date in 1970.
    EXPECT_EQ(formatIsoDate(dateOf(1969, 12, 31, 23, 59, 59, 999)), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(formatIsoDate(dateOf(1, 1, 1, 0, 0, 0, 0)), "0001-01-01T00:00:00.000Z");
    EXPECT_EQ(formatIsoDate(dateOf(9999, 12, 31, 23, 59, 59, 999)), "9999-12-31T23:59:59.999Z");
    // Four digits are the least width of a year, not a limit: year 1 is padded to 0001, and 10000
    // keeps its five digits.
    EXPECT_EQ(formatIsoDate(dateOf(10000, 1, 1, 0, 0, 0, 0)), "10000-01-01T00:00:00.000Z");
    EXPECT_EQ(valueToJson(dateOf(2026, 1, 2, 3, 4, 5, 600)),
              json::parse(R"({"__type":"Date","iso":"2026-01-02T03:04:05.600Z"})"));
    struct Case { const char* text; Date expected; };
    // The fraction may be missing or have one to three digits, and it is read as a decimal
    // fraction: .5 is 500 ms and .01 is 10 ms, not 5 and 1.
    const Case accepted[] = {
        {"2026-12-21T18:30:00.000Z", dateOf(2026, 12, 21, 18, 30, 0, 0)},
        {"2026-12-21T18:30:00Z", dateOf(2026, 12, 21, 18, 30, 0, 0)},
        {"2026-12-21T18:30:00.5Z", dateOf(2026, 12, 21, 18, 30, 0, 500)},
        {"2024-02-29T00:00:00.01Z", dateOf(2024, 2, 29, 0, 0, 0, 10)},
    };
    for (const auto& c : accepted) {
        auto parsed = parseIsoDate(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
    // Each text breaks one rule: a missing time, an offset instead of Z, a space instead of T, a
    // day, month, hour or minute out of range, four fraction digits, a dot with none, a letter in
    // the year, a lowercase z.
    const char* refused[] = {"", "2026-12-21", "2026-12-21T18:30:00.000+01:00", "2026-12-21 18:30:00Z",
                             "2026-02-30T00:00:00Z", "2025-02-29T00:00:00Z", "2026-13-01T00:00:00Z",
                             "2026-12-21T24:00:00Z", "2026-12-21T18:60:00Z", "2026-12-21T18:30:00.1234Z",
                             "2026-12-21T18:30:00.Z", "20x6-12-21T18:30:00Z", "2026-12-21T18:30:00.000z"};
    for (const char* text : refused) {
        auto parsed = parseIsoDate(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.error().reason, "invalid_date");
        EXPECT_NE(parsed.error().message.find(text), std::string::npos) << parsed.error().message;
    }
}

TEST(ValueCodecTest, DatesAreFormattedWithEveryFieldPaddedInAnyYear)
{
    struct Case { Date date; const char* text; };
    const Case cases[] = {
        {dateOf(1969, 12, 31, 23, 59, 59, 999), "1969-12-31T23:59:59.999Z"},
        {dateOf(1970, 1, 1, 0, 0, 0, 0), "1970-01-01T00:00:00.000Z"},
        {dateOf(1, 2, 3, 4, 5, 6, 7), "0001-02-03T04:05:06.007Z"},
        {dateOf(9999, 12, 31, 23, 59, 59, 999), "9999-12-31T23:59:59.999Z"},
        {dateOf(10000, 1, 1, 10, 20, 30, 40), "10000-01-01T10:20:30.040Z"},
        {dateOf(2024, 2, 29, 12, 0, 0, 100), "2024-02-29T12:00:00.100Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatIsoDate(c.date), c.text);
        // Only years 1 to 9999 are parsed back. The upper bound is exclusive, so the last
        // millisecond of 9999 is still read and the year 10000 is only formatted.
        if (c.date >= sys_days{year{1} / 1 / 1} && c.date < sys_days{year{10000} / 1 / 1}) {
            auto parsed = parseIsoDate(c.text);
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_EQ(*parsed, c.date) << c.text;
        }
    }
}

TEST(ValueCodecTest, WrongValuesAreRefusedWithTheKeyInTheMessage)
{
    struct Case { const char* json; const char* code; };
    const Case cases[] = {
        {"null", "invalid_value"},
        {"[1, 2]", "invalid_value"},
        {R"({"a": 1})", "invalid_value"},
        {R"({"__type": "Pointer", "id": "x"})", "invalid_value"},
        {R"({"__type": "Date"})", "invalid_value"},
        {R"({"__type": "Date", "iso": 5})", "invalid_value"},
        {R"({"__type": "Date", "iso": "yesterday"})", "invalid_date"},
        {R"({"__type": "File", "name": "image.jpg"})", "invalid_value"},
        {R"({"__type": "File", "name": "image.jpg", "id": ""})", "invalid_value"},
        {R"({"__type": "File", "name": 3, "id": "abc"})", "invalid_value"},
    };
    for (const auto& c : cases) {
        auto decoded = valueFromJson(json::parse(c.json), "startDate");
        ASSERT_FALSE(decoded) << c.json;
        EXPECT_EQ(decoded.error().reason, c.code) << c.json;
        // Only invalid_value has to name the key; a bad date is reported with its own reason.
        if (std::string(c.code) == "invalid_value") {
            EXPECT_NE(decoded.error().message.find("\"startDate\""), std::string::npos) << decoded.error().message;
        }
    }
    // C3 opens a two-byte UTF-8 sequence that never ends. The JSON value is built directly because
    // json::parse would reject such text before the codec saw it.
    auto invalidText = valueFromJson(json(std::string("caf\xC3")), "k");
    ASSERT_FALSE(invalidText);
    EXPECT_NE(invalidText.error().message.find("UTF-8"), std::string::npos);
}

TEST(ValueCodecTest, FieldMapsCheckEveryKey)
{
    auto fields = fieldsFromJson(json::parse(R"({"title": "Concert", "latitude": 41, "isPrivate": false})"));
    ASSERT_TRUE(fields) << fields.error().message;
    EXPECT_EQ(fields->size(), 3u);
    // 41 is an integer in JSON, yet it must arrive as a double: std::get throws if the value holds
    // another kind.
    EXPECT_EQ(std::get<double>(fields->at("latitude")), 41.0);
    EXPECT_TRUE(fieldsFromJson(json())->empty());

    const char* refused[] = {R"({"bad key": 1})", R"({"a\"; DROP TABLE x; --": 1})", R"({"1abc": 1})",
                             R"({"title": null})", R"([1])", R"({"objectId": "x"})"};
    for (const char* text : refused)
        EXPECT_FALSE(fieldsFromJson(json::parse(text))) << text;

    // Changes differ from fields in accepting null: the key stays in the map with an empty
    // optional, and encoding turns it back into null. The same null is refused by fieldsFromJson
    // above.
    auto changes = fieldChangesFromJson(json::parse(R"({"title": null, "date": {"__type":"Date","iso":"2026-01-01T00:00:00Z"}})"));
    ASSERT_TRUE(changes) << changes.error().message;
    EXPECT_FALSE(changes->at("title").has_value());
    EXPECT_TRUE(changes->at("date").has_value());
    EXPECT_EQ(fieldChangesToJson(*changes)["title"], json(nullptr));
}

TEST(ValueCodecTest, CheckFieldsCatchesWhatTheEncoderCannot)
{
    EXPECT_TRUE(checkFields({{"title", std::string("ok")}, {"n", 1.0}}));
    auto badKey = checkFields({{"a.b", 1.0}});
    ASSERT_FALSE(badKey);
    EXPECT_EQ(badKey.error().reason, "invalid_key");
    EXPECT_FALSE(checkFields({{"objectId", std::string("x")}}));
    // The byte FF occurs nowhere in valid UTF-8. These fields are built in memory and never pass
    // the JSON decoder, so checkFields has to find it by itself.
    auto badText = checkFields({{"title", std::string("\xFF")}});
    ASSERT_FALSE(badText);
    EXPECT_EQ(badText.error().reason, "invalid_value");
}
