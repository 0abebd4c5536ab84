/*
 * Reads JSON from a request body and reports bad input as error values. jsonObjectBody() checks
 * the encoding, then the syntax, then that the top level is an object. optionalObjectMember()
 * picks a nested object out of such a body.
 */
#include "store/server/JsonBody.h"

#include "store/common/Names.h"

namespace store::server {

base::Result<nlohmann::json> jsonObjectBody(const Request& request)
{
    if (request.body.empty())
        return nlohmann::json::object();
    if (!isValidUtf8(request.body))
        return base::Error{base::ErrorCode::invalidArgument, "invalid_json", "The request body is not valid UTF-8."};
    // The false turns exceptions off; a syntax error then gives a discarded value, tested next.
    auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded())
        return base::Error{base::ErrorCode::invalidArgument, "invalid_json", "The request body is not valid JSON."};
    if (!body.is_object())
        return base::Error{base::ErrorCode::invalidArgument, "invalid_body", "The request body must be a JSON object."};
    return body;
}

base::Result<nlohmann::json> optionalObjectMember(const nlohmann::json& body, const char* name)
{
    auto found = body.find(name);
    // An explicit null counts as absent, so callers need only test the result for null.
    if (found == body.end() || found->is_null())
        return nlohmann::json();
    if (!found->is_object())
        return base::Error{base::ErrorCode::invalidArgument, "invalid_body", std::string("\"") + name + "\" must be a JSON object."};
    return *found;
}

}
