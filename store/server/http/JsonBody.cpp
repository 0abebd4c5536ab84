/*
 * Turns a request body into a JSON object and checks its members, reporting each refusal as an
 * error value. The checks on the raw text run first, then the parse, then the check of the
 * top-level type, so callers that get a value hold an object.
 */
#include "store/server/http/JsonBody.h"

#include "store/common/Names.h"

#include <algorithm>

namespace store::server {

namespace {

// Whether `text` opens more than `limit` arrays or objects at once, counting brackets
// outside strings only. A text that is not JSON may be counted wrong; the parser
// refuses it anyway.
bool nestsDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        // Inside a string a backslash shields the next character, so in "a\"[" the escaped quote
        // does not end the string and the bracket is not counted.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The limit itself is allowed: with 32, the 33rd bracket open at once stops the scan.
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// A null value with static lifetime, so that a pointer to it stays valid however long the caller
// keeps it.
const nlohmann::json absent;

}

base::Result<nlohmann::json> jsonObjectBody(const Request& request)
{
    // Must come before the parse, which rejects empty text; a body of spaces alone is still
    // refused.
    if (request.body.empty())
        return nlohmann::json::object();
    if (!isValidUtf8(request.body))
        return base::Error{base::ErrorCode::invalidArgument, "invalid_json", "The request body is not valid UTF-8."};
    // The parser takes a NUL for the end of the text and would accept what comes before.
    if (request.body.find('\0') != std::string::npos)
        return base::Error{base::ErrorCode::invalidArgument, "invalid_json", "The request body is not valid JSON."};
    if (nestsDeeperThan(request.body, maximumJsonDepth))
        return base::Error{base::ErrorCode::invalidArgument, "invalid_json",
            "The request body nests more than " + std::to_string(maximumJsonDepth) + " levels deep."};
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded())
        return base::Error{base::ErrorCode::invalidArgument, "invalid_json", "The request body is not valid JSON."};
    if (!body.is_object())
        return base::Error{base::ErrorCode::invalidArgument, "invalid_body", "The request body must be a JSON object."};
    return body;
}

// An explicit null counts as absent, so callers test the result for null once to cover both cases.
base::Result<const nlohmann::json*> optionalObjectMember(const nlohmann::json& body, const char* name)
{
    auto found = body.find(name);
    if (found == body.end() || found->is_null())
        return &absent;
    if (!found->is_object())
        return base::Error{base::ErrorCode::invalidArgument, "invalid_body", std::string("\"") + name + "\" must be a JSON object."};
    return &*found;
}

base::Result<void> checkKnownMembers(const nlohmann::json& body, std::initializer_list<std::string_view> known)
{
    for (const auto& [name, ignored] : body.items()) {
        if (std::find(known.begin(), known.end(), name) == known.end())
            return base::Error{base::ErrorCode::invalidArgument, "invalid_body", "The request body has the unknown member \"" + name + "\"."};
    }
    return {};
}

}
