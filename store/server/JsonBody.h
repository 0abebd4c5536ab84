#pragma once

// Reading a request's JSON body. nlohmann/json's exceptions stop here and become
// invalidArgument errors with a message fit for people, by reason:
//   "invalid_json"  the body is not JSON, or not valid UTF-8
//   "invalid_body"  the body is JSON but not an object, or a member has the wrong type
//
//   auto body = jsonObjectBody(request);
//   if (!body) return errorReply(body.error());

#include "store/server/HttpTypes.h"

#include <nlohmann/json.hpp>

#include "base/Result.h"

namespace store::server {

// The body as a JSON object; an empty body is an empty object.
base::Result<nlohmann::json> jsonObjectBody(const Request& request);

// The member `name` of `body` when present and an object; null when absent.
base::Result<nlohmann::json> optionalObjectMember(const nlohmann::json& body, const char* name);

}
