#include "store/server/http/ErrorReply.h"

#include "store/common/ErrorStatus.h"

#include "base/Log.h"

namespace store::server {

Response errorReply(const base::Error& error, std::string_view context)
{
    if (error.code == ErrorCode::internal)
        return internalErrorReply(context, error);
    Response response = Response::json(httpStatus(error.code), {{"code", error.reason}, {"message", error.message}});
    // A busy service is worth asking again soon, and the client may say when.
    if (error.code == ErrorCode::unavailable)
        response.headers["Retry-After"] = "1";
    return response;
}

Response errorReply(ErrorCode code, std::string_view reason, std::string_view message)
{
    return errorReply(base::Error{code, std::string(reason), std::string(message)});
}

Response internalErrorReply(std::string_view context, std::string_view cause)
{
    // An outage fails every request alike: one line, then a count every few seconds.
    base::logRepeated("zelvio-store: internal error in " + std::string(context), cause);
    return Response::json(httpStatus(ErrorCode::internal), {{"code", "internal_error"},
        {"message", "The store could not complete the request. Please try again later."}});
}

Response internalErrorReply(std::string_view context, const base::Error& cause)
{
    if (cause.code == ErrorCode::unavailable)
        return errorReply(cause);
    return internalErrorReply(context, cause.reason + ": " + cause.message);
}

}
