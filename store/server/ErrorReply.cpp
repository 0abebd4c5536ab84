/*
 * Turns failures into JSON replies, which errorReply() builds. internalErrorReply() logs the cause
 * and sends a fixed text. replyForError() sends the error's own code and message, so both must be
 * fit for the caller to read.
 */
#include "store/server/ErrorReply.h"

#include "base/Log.h"

namespace store::server {

Response errorReply(ErrorStatus status, std::string_view code, std::string_view message)
{
    return Response::json(static_cast<int>(status), {{"code", code}, {"message", message}});
}

Response internalErrorReply(std::string_view context, std::string_view cause)
{
    base::log("zelvio-store: internal error in " + std::string(context) + ": " + std::string(cause));
    return errorReply(ErrorStatus::InternalError, "internal_error",
        "The store could not complete the request. Please try again later.");
}

Response internalErrorReply(std::string_view context, const base::Error& cause)
{
    return internalErrorReply(context, cause.code + ": " + cause.message);
}

Response replyForError(const base::Error& error, ErrorStatus status)
{
    return errorReply(status, error.code, error.message);
}

}
