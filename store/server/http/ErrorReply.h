#pragma once

// Every refusal the service sends: the status that the error's code maps to
// (store/common/ErrorStatus.h) and one JSON body
//
//   {"code": "invalid_json", "message": "The request body is not valid JSON."}
//
// whose "code" is the error's reason. The code says what went wrong, by one rule:
//   invalidArgument       400 the request is malformed or a value is wrong (bad JSON, name, type)
//   unauthenticated       401 the caller is unknown: wrong application id or client key, no or
//                             an unknown session
//   permissionDenied      403 a known caller may see the record but may not do this to it
//   notFound              404 no such route or resource, or the caller may not read the record
//   methodNotAllowed      405 the path exists but not with this method
//   conflict              409 the request conflicts with what is stored (a user name taken)
//   tooLarge              413 the body passes the route's size limit
//   unsupportedMediaType  415 a JSON route got a body that is not application/json
//   tooManyRequests       429 too many attempts; try later
//   unavailable           503 busy for now; the answer carries "Retry-After: 1"
//   internal              500 the service failed; the cause goes to the log, never to the caller
//
// `message` is for people: the client library hands it to the app as the description.
//
// A handler reads as its steps: each step gives a Result, and a failed one is answered at
// once with the status its code maps to, so no handler picks a status itself.
//
//   auto body = jsonObjectBody(request);
//   if (!body)
//       return errorReply(body.error());
//   if (!isValidName(className))
//       return errorReply(ErrorCode::invalidArgument, "invalid_class_name", "The class name is not valid.");

#include "store/server/http/HttpTypes.h"

#include <string>
#include <string_view>

#include "base/Result.h"

namespace store::server {

using base::ErrorCode;

// The answer to `error`. An internal error is logged with `context` (what the service was
// doing: "sign-up"), its reason and message, and answered with a generic message.
Response errorReply(const base::Error& error, std::string_view context = "request");
Response errorReply(ErrorCode code, std::string_view reason, std::string_view message);

// 500 with a generic message; `cause` (the real reason: a database message, an exception)
// is written to the log together with `context`, and never sent. A cause of code
// unavailable (a database that cannot be reached or did not answer in time) is no fault of
// the service: it is answered as errorReply(cause), 503 with its Retry-After.
Response internalErrorReply(std::string_view context, std::string_view cause);
Response internalErrorReply(std::string_view context, const base::Error& cause);

}
