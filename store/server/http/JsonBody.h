#pragma once

// Reading a request's JSON body. nlohmann/json's exceptions stop here and become
// invalidArgument errors with a message fit for people, by reason:
//   "invalid_json"  the body is not JSON, not valid UTF-8, holds a NUL byte, or nests
//                   deeper than maximumJsonDepth
//   "invalid_body"  the body is JSON but not an object, or a member has the wrong type
//
//   auto body = jsonObjectBody(request);
//   if (!body) return errorReply(body.error());
//   auto fields = optionalObjectMember(*body, "fields");   // points into *body
//
// The depth is bounded before the body is parsed, so no later step (a copy, a dump, a
// destructor) can recurse deep enough to overflow a request thread's stack; members are
// handed out by reference, never copied.

#include "store/server/http/HttpTypes.h"

#include <initializer_list>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/Result.h"

namespace store::server {

// How deeply arrays and objects may nest in a request body. The deepest body the API
// takes (a query value that is a date inside a constraint inside "where") nests 4 deep.
constexpr int maximumJsonDepth = 32;

// The body as a JSON object; an empty body is an empty object.
base::Result<nlohmann::json> jsonObjectBody(const Request& request);

// The member `name` of `body` when present and an object; a JSON null when absent. The
// pointer is never null and lives as long as `body`.
base::Result<const nlohmann::json*> optionalObjectMember(const nlohmann::json& body, const char* name);

// "invalid_body" naming the first member of `body` that is not in `known`.
base::Result<void> checkKnownMembers(const nlohmann::json& body, std::initializer_list<std::string_view> known);

}
