#pragma once

// The one table between an error's code and the HTTP status that carries it on the wire.
// The service answers an Error with httpStatus(error.code); the client reads a refusal's
// status back into the same code with errorCodeForStatus, so both ends agree by
// construction.
//
//   Response::json(httpStatus(error.code), {{"code", error.reason}, {"message", error.message}});
//   base::Error{errorCodeForStatus(response.status), body["code"], body["message"]};

#include "base/Error.h"

namespace store {

int httpStatus(base::ErrorCode code);

// The code a status stands for; a status outside the table reads as `internal` when it is
// 500 or above, and as `invalidArgument` for any other 4xx.
base::ErrorCode errorCodeForStatus(int status);

}
