#pragma once

// FileRoutes: upload and download of files.
//
//   POST /files/{name}   the bytes (any content type, at most 10 MiB)
//                        201 {"__type": "File", "name": "...", "id": "..."}
//   GET  /files/{id}     200 the bytes with the content type they were uploaded with
//
// Both need the application id and client key, not a session.

#include "store/server/files/FileStorage.h"
#include "store/server/http/RouteTable.h"

namespace store::server {

class FileRoutes {
public:
    explicit FileRoutes(FileStorage& files);

    Response upload(const Request& request);
    Response download(const Request& request);

private:
    FileStorage& m_files;
};

}
