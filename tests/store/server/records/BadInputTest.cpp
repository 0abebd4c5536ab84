// Bad input of every kind gets a clear JSON error, the service keeps serving, and
// nothing is half-written.

#include "support/HttpClient.h"
#include "support/StoreCaller.h"
#include "support/StoreEngine.h"
#include "support/StoreServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using testsupport::HttpClient;
using testsupport::StoreCaller;
using testsupport::StoreServer;

namespace {

// Sends requests over HTTP to a store service and checks both the answers and what the service
// kept. Rows of `BadRequest` pair a request with the status and code it must get, and one test
// walks them against a single running service. Rows of `LongValue` go the other way: valid but
// extreme texts that must be stored, found and paged, also after a restart. The remaining tests
// cover updates, NUL characters, keys and sessions. Tests share no records, since the fixture
// gives each its own `store` and `caller`.
struct BadRequest {
    const char* name;
    const char* method;
    std::string path;
    std::string body;
    std::string contentType;
    long status;
    const char* code;
};

// `size` counts only the letters of the title; the JSON around them adds 25 bytes. So
// `bigJson(1024 * 1024)` is 1,048,601 bytes of well-formed JSON, and its size is the only thing to
// refuse.
std::string bigJson(std::size_t size)
{
    return R"({"fields": {"title": ")" + std::string(size, 'x') + R"("}})";
}

// Wraps a constraint given as raw JSON text, without checking or escaping it, so a row can send
// constraints that are wrong on purpose.
std::string query(const std::string& where)
{
    return R"({"where": [)" + where + "]}";
}

// [1,1,...,1], `count` long.
std::string listOfOnes(std::size_t count)
{
    // The first element is written here and the loop starts at 1, so 3 gives `[1,1,1]`, and 0
    // would still give `[1]`. The list of 10001 takes 20,003 bytes, far below the body limit, so
    // its length is what gets it refused.
    std::string list = "[1";
    for (std::size_t i = 1; i < count; ++i)
        list += ",1";
    return list + "]";
}

// An array nested `depth` deep: far past any stack a recursive copy of it could use, yet
// well under the 1 MiB body limit.
std::string nested(std::size_t depth)
{
    // The brackets balance, so `nested(2)` is `[[]]` and the text is correct JSON at every depth.
    // The rows that use it expect `invalid_json` for the depth alone.
    return std::string(depth, '[') + std::string(depth, ']');
}

// Builds the table for the first test. A row should break one rule only, or the code it expects
// would depend on which check the service makes first. Rows about a length stay close to the
// limit: `C` and 64 more letters make a class name of 65 characters, while `longestName` shows
// that 64 are accepted.
std::vector<BadRequest> badRequests()
{
    const std::string json = "application/json";
    return {
        {"malformed JSON", "POST", "/classes/Event", R"({"fields": {"title": "x")", json, 400, "invalid_json"},
        {"a body that is not an object", "POST", "/classes/Event", "[1, 2]", json, 400, "invalid_body"},
        {"fields that are not an object", "POST", "/classes/Event", R"({"fields": "title"})", json, 400, "invalid_body"},
        {"a value of no known kind", "POST", "/classes/Event", R"({"fields": {"title": [1, 2]}})", json, 400, "invalid_value"},
        {"a date that does not exist", "POST", "/classes/Event",
            R"({"fields": {"date": {"__type": "Date", "iso": "2026-02-30T10:00:00.000Z"}}})", json, 400, "invalid_date"},
        {"an ACL with a text for a flag", "POST", "/classes/Event", R"({"fields": {}, "ACL": {"*": {"read": "yes"}}})",
            json, 400, "invalid_acl"},
        {"a field key with a quote", "POST", "/classes/Event", R"({"fields": {"ti'tle": "x"}})", json, 400, "invalid_key"},
        {"a field key with SQL", "POST", "/classes/Event", R"({"fields": {"title\" OR 1=1 --": "x"}})", json, 400,
            "invalid_key"},
        {"a field named like the record's id", "POST", "/classes/Event", R"({"fields": {"objectId": "x"}})", json, 400,
            "invalid_key"},
        {"a class name one character past the longest", "POST", "/classes/C" + std::string(64, 'n'), R"({"fields": {}})",
            json, 400, "invalid_class_name"},
        {"a field key one character past the longest", "POST", "/classes/Event",
            R"({"fields": {"k)" + std::string(64, 'k') + R"(": "x"}})", json, 400, "invalid_key"},
        {"a class name with a quote", "POST", "/classes/Ev%27ent", R"({"fields": {}})", json, 400, "invalid_class_name"},
        {"a class name with a semicolon and SQL", "POST", "/classes/Event%3BDROP%20TABLE%20record", R"({"fields": {}})",
            json, 400, "invalid_class_name"},
        {"invalid UTF-8 in a text", "POST", "/classes/Event", "{\"fields\": {\"title\": \"caf\xC3\x28\"}}", json, 400,
            "invalid_json"},
        {"an unknown constraint", "POST", "/classes/Event/query", query(R"({"key": "title", "op": "like", "value": "%"})"),
            json, 400, "invalid_query"},
        {"a query key with SQL", "POST", "/classes/Event/query",
            query(R"({"key": "title); DROP TABLE record; --", "op": "equals", "value": "x"})"), json, 400, "invalid_key"},
        {"containsText with a number", "POST", "/classes/Event/query",
            query(R"({"key": "title", "op": "containsText", "value": 3})"), json, 400, "invalid_query"},
        {"a limit over the maximum", "POST", "/classes/Event/query", R"({"limit": 1001})", json, 400, "invalid_query"},
        {"atLeast with a boolean", "POST", "/classes/Event/query",
            query(R"({"key": "isPrivate", "op": "atLeast", "value": true})"), json, 400, "invalid_query"},
        {"atLeast with a file", "POST", "/classes/Event/query",
            query(R"({"key": "image", "op": "atLeast", "value": {"__type": "File", "name": "a.jpg", "id": "x"}})"), json,
            400, "invalid_query"},
        {"a skip past the maximum", "POST", "/classes/Event/query", R"({"skip": 1000000001})", json, 400,
            "invalid_query"},
        {"an in constraint with one value, not a list", "POST", "/classes/Event/query",
            query(R"({"key": "objectId", "op": "in", "value": "k3J9"})"), json, 400, "invalid_query"},
        {"an in constraint with an empty list", "POST", "/classes/Event/query",
            query(R"({"key": "objectId", "op": "in", "value": []})"), json, 400, "invalid_query"},
        {"an in list past its maximum", "POST", "/classes/Event/query",
            query(R"({"key": "n", "op": "in", "value": )" + listOfOnes(10001) + "}"),
            json, 400, "invalid_query"},
        {"an in list holding a value of no kind", "POST", "/classes/Event/query",
            query(R"({"key": "title", "op": "in", "value": ["a", [1]]})"), json, 400, "invalid_value"},
        {"a position without objectId last in the order", "POST", "/classes/Event/query",
            R"({"order": ["date"], "after": [{"__type": "Date", "iso": "2026-12-21T00:00:00.000Z"}]})", json, 400,
            "invalid_query"},
        {"a position of the wrong length", "POST", "/classes/Event/query",
            R"({"order": ["date", "objectId"], "after": ["k3J9"]})", json, 400, "invalid_query"},
        {"a position whose objectId is not a text", "POST", "/classes/Event/query",
            R"({"order": ["objectId"], "after": [7]})", json, 400, "invalid_query"},
        {"a position whose createdAt is not a date", "POST", "/classes/Event/query",
            R"({"order": ["createdAt", "objectId"], "after": ["today", "k3J9"]})", json, 400, "invalid_query"},
        {"a position holding a NUL character", "POST", "/classes/Event/query",
            R"({"order": ["title", "objectId"], "after": ["a\u0000b", "k3J9"]})", json, 400, "invalid_value"},
        {"a position holding a date that does not exist", "POST", "/classes/Event/query",
            R"({"order": ["date", "objectId"], "after": [{"__type": "Date", "iso": "2026-02-30T10:00:00.000Z"}, "k"]})",
            json, 400, "invalid_date"},
        {"an unknown member of a record body", "POST", "/classes/Event", R"({"fields": {}, "acl": {}})", json, 400,
            "invalid_body"},
        {"a JSON body followed by a NUL and more", "POST", "/classes/Event",
            std::string(R"({"fields": {"title": "x"}})") + '\0' + "garbage", json, 400, "invalid_json"},
        {"a body nested deeply on its own", "POST", "/classes/Event", nested(60000), json, 400, "invalid_json"},
        {"a field value nested deeply", "POST", "/classes/Event", R"({"fields": {"title": )" + nested(60000) + "}}",
            json, 400, "invalid_json"},
        {"an ACL nested deeply", "POST", "/classes/Event", R"({"ACL": {"*": )" + nested(60000) + "}}", json, 400,
            "invalid_json"},
        {"a where nested deeply", "POST", "/classes/Event/query", R"({"where": )" + nested(60000) + "}", json, 400,
            "invalid_json"},
        {"a query value nested deeply", "POST", "/classes/Event/query",
            query(R"({"key": "title", "op": "equals", "value": )" + nested(60000) + "}"), json, 400, "invalid_json"},
        {"sign-up fields nested deeply", "POST", "/users",
            R"({"username": "deep", "password": "p", "email": "deep@example.org", "fields": {"name": )" + nested(60000)
                + "}}",
            json, 400, "invalid_json"},
        {"a reset request nested deeply", "POST", "/requestPasswordReset", R"({"email": )" + nested(60000) + "}", json,
            400, "invalid_json"},
        // No storage keeps a NUL in a text (PostgreSQL's text cannot hold one).
        {"a text holding a NUL character", "POST", "/classes/Event", R"({"fields": {"title": "a\u0000b"}})", json, 400,
            "invalid_value"},
        {"a user name holding a NUL character", "POST", "/users",
            R"({"username": "ana\u0000x", "password": "secret", "email": "ana@example.org"})", json, 400,
            "invalid_username"},
        {"a JSON body sent as text", "POST", "/classes/Event", R"({"fields": {}})", "text/plain", 415,
            "unsupported_media_type"},
        {"a JSON body over 1 MiB", "POST", "/classes/Event", bigJson(1024 * 1024), json, 413, "body_too_large"},
        {"a file over 10 MiB", "POST", "/files/image.jpg", std::string(10 * 1024 * 1024 + 1, 'j'), "image/jpeg", 413,
            "body_too_large"},
        {"a file name that climbs out of folders", "POST", "/files/..%2F..%2Fetc%2Fpasswd", "root:x:0:0", "text/plain",
            400, "invalid_file_name"},
        {"a file named ..", "POST", "/files/%2E%2E", "x", "text/plain", 400, "invalid_file_name"},
        {"a file id that is a path", "GET", "/files/..%2F..%2Fstore.sqlite", "", "", 404, "not_found"},
        {"an address that does not exist", "GET", "/nothing/here", "", "", 404, "not_found"},
        {"a method the address does not take", "PATCH", "/classes/Event/abc", "{}", json, 405, "method_not_allowed"},
    };
}

// A text of `characters` characters that no compression shortens (as people's texts, and
// unlike a run of one letter), from `alphabet`, starting with `start` (which also makes
// the rest of it differ from another text's).
std::string variedText(std::size_t characters, const std::vector<std::string>& alphabet, const std::string& start = "")
{
    // `start` is kept whole and counts toward `characters` by its bytes, so it should be plain
    // ASCII. A `start` longer than `characters` comes back uncut.
    std::string text = start;
    // The seed depends only on the arguments, so the same call gives the same text within a run.
    // `std::hash` promises no more than that, so no expected text may be written down as a
    // constant.
    std::uint64_t state = std::hash<std::string>()(start) ^ characters;
    for (std::size_t i = start.size(); i < characters; ++i) {
        // A linear congruential step; the unsigned product wraps at 64 bits by design.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short cycles, so the choice is made from
        // the upper 31 bits. One alphabet entry is added per turn, whatever its length in bytes:
        // 1500 characters of `emoji()` after a one-letter start take 1 + 1499 * 4 = 5997 bytes.
        text += alphabet[(state >> 33) % alphabet.size()];
    }
    return text;
}

const std::vector<std::string>& letters()
{
    // Built once, on the first call, and alive until the program ends, so the returned reference
    // stays valid. It has 37 entries of one byte each: 26 letters, 10 digits and the space.
    static const std::vector<std::string> alphabet = [] {
        std::vector<std::string> made;
        for (char c = 'a'; c <= 'z'; ++c)
            made.emplace_back(1, c);
        for (char c = '0'; c <= '9'; ++c)
            made.emplace_back(1, c);
        // With the space in the alphabet, a text can hold several spaces in a row or end in one,
        // and must still come back unchanged.
        made.push_back(" ");
        return made;
    }();
    return alphabet;
}

// Characters of four bytes in UTF-8, so that a prefix of some characters is four times as
// many bytes.
const std::vector<std::string>& emoji()
{
    // Each entry must be one whole character of exactly four bytes: the long text test cuts 4 and
    // 96 bytes off the end of such texts and relies on landing between characters.
    static const std::vector<std::string> alphabet = {"\xF0\x9F\x8E\x89", "\xF0\x9F\x8E\xB8", "\xF0\x9F\x8C\x8D", "\xF0\x9F\x8E\xAD"};
    return alphabet;
}

// About `length` bytes of `text` from about `from`, whole characters only.
std::string partOf(const std::string& text, std::size_t from, std::size_t length)
{
    // True inside a character: UTF-8 continuation bytes have the form 10xxxxxx. The bounds check
    // comes first, so both loops below stop at the end of the text.
    auto continues = [&](std::size_t at) { return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
    // Moves forward to the start of a character. `from` must lie within the text, as `substr`
    // throws for a start past its end.
    while (continues(from))
        ++from;
    // The end also moves forward, so the part can be up to three bytes longer than `length`. For a
    // one-letter start followed by emoji, characters begin at 1, 5, 9 and so on: `from` 100
    // becomes 101, `to` is 197, already a beginning, and the part is 24 whole characters.
    auto to = std::min(text.size(), from + length);
    while (continues(to))
        ++to;
    return text.substr(from, to - from);
}

// A long text of a field that an index holds: what the store must keep and find on
// every engine. Each value is stored, found whole by equality and by a part of its end,
// beyond what an index keeps of a long text.
struct LongValue {
    const char* name;
    std::string className;
    std::string key;
    std::string value;
    // Sent along with `key` in each record made from this entry, including the look-alike and the
    // one written after the restart. Entries that leave it out get an empty object, not JSON's
    // null.
    nlohmann::json otherFields = nlohmann::json::object();
};

// A name of the most characters a class name or a key may have (64), which differs from
// another of `last` only in its last character.
std::string longestName(char last)
{
    // 4 + 59 + 1 = 64 characters, the first 63 always the same. PostgreSQL by default keeps only
    // 63 bytes of an identifier, so there two such names would fall together if used as they are.
    return "Long" + std::string(59, 'n') + last;
}

std::vector<LongValue> longValues()
{
    // The same value in both classes alike in their first 63 bytes: were they one table,
    // an equality in one would find the other's record too.
    auto value = variedText(300, letters(), "long names");
    // Entries of one class land in the same table, one after another, and each value must be found
    // in exactly one record. Two entries with the same class and key therefore need different
    // values, which their different starts provide. Only `value` is repeated, and never within one
    // class.
    return {
        {"a place just past what an index row holds", "Event", "location", variedText(3000, letters(), "place")},
        {"a category just past what an index row holds", "Event", "category", variedText(3000, letters(), "category"),
            {{"location", "Girona"}}},
        {"a category and a place of four-byte characters", "Event", "category", variedText(1500, emoji(), "c"),
            {{"location", variedText(1500, emoji(), "p")}}},
        {"a link record's user", "JoinEvent", "userId", variedText(5000, letters(), "user"), {{"eventId", "e1"}}},
        {"a field of a class the app does not declare", "Note", "body", variedText(20000, letters(), "body")},
        // Near the request limit (1 MiB of JSON).
        {"a place of a thousand kilobytes", "Event", "location", variedText(1000000, letters(), "far")},
        {"the longest class name and key, beside a key alike in its first 63 bytes", longestName('A'),
            longestName('a'), value, {{longestName('b'), "beside"}}},
        {"a class name alike another's in its first 63 bytes", longestName('B'), longestName('a'), value},
        {"the longest key in a class the app declares", "Event", longestName('a'), value, {{longestName('b'), 2}}},
    };
}

// The test framework builds a new fixture for each test and engine, so every test starts with its
// own service and counts only its own records.
class BadInputTest : public testsupport::OnEveryEngine {
protected:
    // Must stay declared before `caller`, which is built from it: members are created in this
    // order and destroyed in reverse.
    StoreServer store{onThisEngine()};
    StoreCaller caller{store};

    // Counts what an unconstrained query returns to `caller`, so it also proves that the service
    // still answers queries.
    std::size_t storedEvents() { return testsupport::objectIds(caller.query("Event", {})).size(); }
};

}

TEST_P(BadInputTest, EveryBadRequestIsAnsweredWithAClearErrorAndChangesNothing)
{
    // One record known to be there makes the later count work in both directions: 0 would mean it
    // was lost, 2 that a refused request was written. An assertion, because every count below
    // rests on it.
    ASSERT_EQ(caller.create("Event", {{"title", "kept"}}).status, 201);
    for (const auto& bad : badRequests()) {
        SCOPED_TRACE(bad.name);
        // Goes through the plain HTTP client with the row's own text, since many of these bodies
        // could not be built as JSON values.
        auto answer = caller.http().send(bad.method, bad.path, bad.body, bad.contentType);
        EXPECT_EQ(answer.status, bad.status) << answer.body << answer.transportError;
        auto json = answer.json();
        // Stops the test here if the answer is no JSON object, because `value` below throws on
        // anything else. For an object without the member, its empty default turns into an
        // ordinary mismatch.
        ASSERT_TRUE(json.is_object()) << answer.body;
        EXPECT_EQ(json.value("code", ""), bad.code);
        EXPECT_FALSE(json.value("message", "").empty());
        // Health and count are checked after every row, not once at the end, so that a service
        // that died or wrote something is traced to the request that caused it.
        EXPECT_EQ(caller.http().get("/health").status, 200);
        EXPECT_EQ(storedEvents(), 1u);
    }
    // The row with the climbing file name goes up two folders and then into `etc`; followed from a
    // folder two levels below the data folder, it would leave `etc` here.
    EXPECT_FALSE(std::filesystem::exists(store.dataFolder() / "etc"));
}

TEST_P(BadInputTest, ALongTextInAnIndexedFieldIsStoredAndFoundByEqualityAndByItsEnd)
{
    // Keeps each entry with its id for the second half of the test, which looks up the same
    // records after the restart.
    std::vector<std::pair<LongValue, std::string>> stored;
    for (const auto& entry : longValues()) {
        SCOPED_TRACE(entry.name);
        auto fields = entry.otherFields;
        // Set after copying `otherFields`, so the long value is what the record holds under this
        // key.
        fields[entry.key] = entry.value;
        auto created = caller.create(entry.className, fields);
        // Failure messages show only the first 300 bytes, as an answer can repeat a text of a
        // million.
        ASSERT_EQ(created.status, 201) << created.body.substr(0, 300);
        std::string id = created.json()["objectId"];
        stored.emplace_back(entry, id);
        // Compares the whole value, so a text that was cut or changed in storage fails here even
        // if queries can find it.
        EXPECT_EQ(caller.read(entry.className, id).json()["fields"][entry.key], entry.value);
        // Another value with the same start is not an equal one.
        auto alike = entry.otherFields;
        // Replaces the last four bytes, which is four letters or one whole emoji, so the text
        // stays valid UTF-8. The two values share everything before that, far more than a
        // shortened index entry could tell apart.
        alike[entry.key] = entry.value.substr(0, entry.value.size() - 4) + "zzzz";
        ASSERT_EQ(caller.create(entry.className, alike).status, 201);
        auto equal = caller.query(entry.className, {testsupport::equals(entry.key, entry.value)});
        // Comparing with a list of one id catches both failures: the record not found, and the
        // look-alike found with it.
        EXPECT_EQ(testsupport::objectIds(equal), std::vector<std::string>{id}) << equal.body.substr(0, 300);
        // The look-alike contains 92 of these 96 bytes and differs only in the last four, so the
        // search must compare to the very end of the text.
        auto end = caller.query(entry.className, {testsupport::containsText(entry.key, entry.value.substr(entry.value.size() - 96))});
        EXPECT_EQ(testsupport::objectIds(end), std::vector<std::string>{id}) << end.body.substr(0, 300);
        // A page past the text holds the alike one only where it sorts after it, by bytes.
        auto page = caller.http().post("/classes/" + entry.className + "/query",
            nlohmann::json{{"where", {testsupport::containsText(entry.key, partOf(entry.value, 100, 96))}},
                {"order", {entry.key, "objectId"}}, {"after", {entry.value, id}}}.dump());
        // `std::string` compares bytes as unsigned values, the order the page must follow. Both
        // outcomes occur: `z` is the highest byte in `letters()`, so there the look-alike sorts
        // after the value and is on the page, while an emoji starts with 0xF0, above `z`, so there
        // it sorts before and the page is empty. The record itself is never on it, as the position
        // is its own value and id.
        auto alikeSortsAfter = alike[entry.key].get<std::string>() > entry.value;
        EXPECT_EQ(testsupport::objectIds(page).size(), alikeSortsAfter ? 1u : 0u) << page.body.substr(0, 300);
    }
    // An account's own fields are records too: the account list is ordered by its name.
    auto name = variedText(3000, letters(), "name");
    auto person = StoreCaller::signUp(store, "longname", {{"name", name}});
    auto listed = person.http().post("/users/query",
        nlohmann::json{{"where", {testsupport::equals("name", name)}}, {"order", {"name"}}}.dump());
    EXPECT_EQ(testsupport::objectIds(listed), std::vector<std::string>{person.userId()}) << listed.body.substr(0, 300);

    // A service started again knows the tables and columns only from the database: it
    // finds the same records under the same names, and writes more beside them.
    store.stop();
    // Starts the same `StoreServer` object again, so the records written above must still be
    // there.
    store.start();
    StoreCaller restarted(store);
    for (const auto& [entry, id] : stored) {
        SCOPED_TRACE(entry.name);
        auto equal = restarted.query(entry.className, {testsupport::equals(entry.key, entry.value)});
        EXPECT_EQ(testsupport::objectIds(equal), std::vector<std::string>{id}) << equal.body.substr(0, 300);
        auto more = entry.otherFields;
        // The entry's name makes this text unique even among entries that share a class and key,
        // such as the two long places in `Event`, so the equality below must find exactly one
        // record.
        auto later = std::string("after the restart: ") + entry.name;
        more[entry.key] = later;
        EXPECT_EQ(restarted.create(entry.className, more).status, 201);
        EXPECT_EQ(testsupport::objectIds(restarted.query(entry.className, {testsupport::equals(entry.key, later)})).size(), 1u);
    }
}

TEST_P(BadInputTest, AnEqualityFindsTheWholeTextOnlyAroundTheStartAnIndexKeeps)
{
    // Texts of 255 to 300 characters with one start, of two bytes each: an index may keep
    // only the first 256 characters of each, so the shorter texts must not find the longer.
    std::map<std::size_t, std::string> ids;
    // Counts characters, not bytes: 300 of them take 600 bytes, so a limit counted in bytes falls
    // elsewhere than one counted in characters.
    auto text = [](std::size_t characters) {
        std::string made;
        for (std::size_t i = 0; i < characters; ++i)
            made += "\xc3\xa9";
        return made;
    };
    // All four are stored before the first query, as a text can only be confused with others
    // already there. Cut to 256 characters, the texts of 256, 257 and 300 are the same, while 255
    // stays different; the lengths thus lie on both sides of the cut.
    for (std::size_t characters : {255u, 256u, 257u, 300u}) {
        auto created = caller.create("Event", {{"title", "t"}, {"category", text(characters)}, {"location", "Vic"}});
        ASSERT_EQ(created.status, 201) << created.body.substr(0, 300);
        ids[characters] = created.json()["objectId"];
    }
    for (const auto& [characters, id] : ids) {
        SCOPED_TRACE(characters);
        auto equal = caller.query("Event", {testsupport::equals("category", text(characters))});
        EXPECT_EQ(testsupport::objectIds(equal), std::vector<std::string>{id}) << equal.body.substr(0, 300);
    }
}

TEST_P(BadInputTest, AnUpdateToALongTextInAnIndexedFieldIsStoredAndFound)
{
    // The ACL opens the record to reading and writing under `*`, so the update below is not
    // refused for want of rights. The short values come first because the update has to replace
    // index entries that already exist.
    auto created = caller.create("Event", {{"title", "t"}, {"category", "Arts"}, {"location", "Girona"}},
        nlohmann::json{{"*", {{"read", true}, {"write", true}}}});
    ASSERT_EQ(created.status, 201);
    std::string id = created.json()["objectId"];
    // Without a start, the seed comes from the length alone; the category below differs by its
    // start, so the two long texts are not the same.
    auto place = variedText(4000, letters());
    auto category = variedText(4000, letters(), "Music");
    auto updated = caller.update("Event", id, {{"location", place}, {"category", category}});
    ASSERT_EQ(updated.status, 200) << updated.body.substr(0, 300);
    // The search form's query: the category, a part of the place, and the date order.
    auto found = caller.query("Event",
        {testsupport::equals("category", category), testsupport::containsText("location", place.substr(3000, 30))},
        {"date"});
    EXPECT_EQ(testsupport::objectIds(found), std::vector<std::string>{id}) << found.body.substr(0, 300);
    // The old place must no longer lead to the record, which an index entry left behind by the
    // update could still do.
    EXPECT_EQ(testsupport::objectIds(caller.query("Event", {testsupport::equals("location", "Girona")})).size(), 0u);
}

TEST_P(BadInputTest, AnUpdateWithABadValueLeavesTheRecordAsItWas)
{
    auto created = caller.create("Event", {{"title", "before"}, {"category", "Arts"}}, nlohmann::json{{"*", {{"read", true}, {"write", true}}}});
    ASSERT_EQ(created.status, 201);
    std::string id = created.json()["objectId"];
    // Sent as raw text with a valid title beside a category of no known kind. If fields were
    // written one by one, the title could be changed before the category is refused.
    auto refused = caller.http().put("/classes/Event/" + id, R"({"fields": {"title": "after", "category": [1]}})");
    EXPECT_EQ(refused.status, 400);
    auto read = caller.read("Event", id);
    // The valid half of the refused update must not have been applied either.
    EXPECT_EQ(read.json()["fields"]["title"], "before");
    EXPECT_EQ(read.json()["fields"]["category"], "Arts");
}

TEST_P(BadInputTest, AQueryForATextWithANulMatchesNothingRatherThanItsStart)
{
    // Holds exactly what the texts below become when cut at their NUL, so a query that stops there
    // would find this record.
    ASSERT_EQ(caller.create("Event", {{"title", "a"}, {"location", "a"}}).status, 201);
    // The explicit lengths are needed: built from the literal alone, each string would end at its
    // first NUL and the test would send `a` or an empty text.
    for (const auto& constraint : {testsupport::equals("title", std::string("a\0b", 3)),
             testsupport::containsText("location", std::string("a\0", 2)), testsupport::equals("objectId", std::string("\0", 1))}) {
        auto answer = caller.query("Event", {constraint});
        // Here a NUL is a question with no matches, not an error, unlike a NUL in a stored text or
        // in an `after` position, which the table above expects to be refused with
        // `invalid_value`.
        EXPECT_EQ(answer.status, 200) << constraint.dump() << answer.body;
        EXPECT_EQ(testsupport::objectIds(answer).size(), 0u) << constraint.dump();
    }
    // The same rule for an id in the path: `%00` decodes to a single NUL, which names no record.
    EXPECT_EQ(caller.http().get("/classes/Event/%00").status, 404);
    auto login = caller.http().post("/login", R"({"username": "a\u0000b", "password": "x"})");
    // Answered as a failed login, whereas signing up with a NUL in the user name is refused with
    // 400.
    EXPECT_EQ(login.status, 401) << login.body;
}

TEST_P(BadInputTest, RequestsWithoutTheRightKeysAreRefusedButHealthAnswers)
{
    // A bare client that sends neither of the two key headers, unlike `caller`, whose requests are
    // accepted.
    HttpClient stranger(store.baseUrl());
    EXPECT_EQ(stranger.get("/health").status, 200);
    auto refused = stranger.post("/classes/Event", R"({"fields": {}})");
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.json().value("code", ""), "invalid_client_key");
    stranger.setHeader("X-Zelvio-Application-Id", StoreServer::applicationId);
    // The right key with one character added, next to a correct application id, so a comparison
    // that looks only at the key's beginning would be caught.
    stranger.setHeader("X-Zelvio-Client-Key", std::string(StoreServer::clientKey) + "x");
    EXPECT_EQ(stranger.post("/classes/Event", R"({"fields": {}})").status, 401);
    // Asked through `caller`, which has the right keys: neither refused request may have left a
    // record.
    EXPECT_EQ(storedEvents(), 0u);
}

TEST_P(BadInputTest, AnUnknownSessionIsRefusedNotTreatedAsAnonymous)
{
    // Only the session is wrong. The same kind of create succeeds in other tests without this
    // header, so the 401 must come from the session, and falling back to a caller without one
    // would show as 201.
    caller.http().setHeader("X-Zelvio-Session", "not-a-session");
    auto refused = caller.create("Event", {{"title", "x"}});
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.json().value("code", ""), "invalid_session");
}

// `TEST_P` only defines the tests; they run once the suite is instantiated with its parameters,
// here the engines.
ZELVIO_ON_EVERY_ENGINE(BadInputTest);
