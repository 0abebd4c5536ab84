#pragma once

// Every refusal the service sends: a status and one JSON body
//
//   {"code": "invalid_json", "message": "The request body is not valid JSON."}
//
// The status follows from what went wrong, by one rule:
//   400 the request is malformed or a value is wrong (bad JSON, bad name, bad type)
//   401 the caller is unknown: wrong application id or client key, no or an unknown session
//   403 a known caller may see the record but may not do this to it
//   404 no such route or resource, or the record exists but the caller may not read it
//   405 the path exists but not with this method
//   409 the request conflicts with what is stored (a user name already taken)
//   413 the body passes the route's size limit
//   415 a JSON route got a body that is not application/json
//   429 too many attempts; try later
//   500 the service failed; the cause goes to the log, never to the caller
//
//   if (!isValidName(className))
//       return errorReply(ErrorStatus::BadRequest, "invalid_class_name", "The class name is not valid.");
//
// `message` is for people: the client library hands it to the app as the description.

#include "store/server/HttpTypes.h"

#include <string>
#include <string_view>

#include "base/Result.h"

namespace store::server {

enum class ErrorStatus {
    BadRequest = 400,
    Unauthorized = 401,
    Forbidden = 403,
    NotFound = 404,
    MethodNotAllowed = 405,
    Conflict = 409,
    PayloadTooLarge = 413,
    UnsupportedMediaType = 415,
    TooManyRequests = 429,
    InternalError = 500,
};

Response errorReply(ErrorStatus status, std::string_view code, std::string_view message);

// 500 with a generic message; `cause` (the real reason: a database message, an exception)
// is written to the log together with `context`, and never sent.
Response internalErrorReply(std::string_view context, std::string_view cause);

// For handlers that get a base::Error from storage: logs it and answers 500.
Response internalErrorReply(std::string_view context, const base::Error& cause);

// An error the handler decides on while working, carried as a value until it answers:
//   base::Result<Thing> parseThing(...) returning base::Error{"invalid_query", "..."}
// then replyForError(error, ErrorStatus::BadRequest).
Response replyForError(const base::Error& error, ErrorStatus status);

}
