/*
 * Turns file requests into calls on the storage and results into replies. An upload stores the
 * body under a cleaned form of its declared type, and a download sends that type back. Failures of
 * either go through errorReply.
 */
#include "store/server/files/FileRoutes.h"

#include "store/server/http/ErrorReply.h"

#include "store/common/ValueCodec.h"

namespace store::server {

namespace {

// A type/subtype of token characters; anything else is served as plain bytes.
std::string cleanContentType(std::string_view sent)
{
    // "image/png; charset=x" becomes "image/png"; without a ";" the whole value stays.
    auto type = sent.substr(0, sent.find(';'));
    bool slash = false;
    for (char c : type) {
        bool token = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '+'
            || c == '.' || c == '_';
        if (c == '/' && !slash) {
            slash = true;
            continue;
        }
        if (!token)
            return "application/octet-stream";
    }
    // "a/b" is long enough, while "a/" and a name without a slash fall back to plain bytes.
    return slash && type.size() > 2 && type.size() < 128 ? std::string(type) : "application/octet-stream";
}

}

FileRoutes::FileRoutes(FileStorage& files)
    : m_files(files)
{
}

Response FileRoutes::upload(const Request& request)
{
    auto saved = m_files.save(request.parameter("name"), cleanContentType(request.header("Content-Type")), request.body);
    if (!saved)
        return errorReply(saved.error(), "upload file");
    return Response::json(201, fileReferenceToJson(*saved));
}

Response FileRoutes::download(const Request& request)
{
    auto loaded = m_files.load(request.parameter("id"));
    if (!loaded)
        return errorReply(loaded.error(), "download file");
    auto response = Response::bytes(200, loaded->contentType, std::move(loaded->bytes));
    // Keeps a browser from guessing another type, such as HTML, out of uploaded bytes.
    response.headers["X-Content-Type-Options"] = "nosniff";
    return response;
}

}
