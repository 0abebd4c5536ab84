#pragma once

// RecordRoutes: the HTTP face of the RecordTable.
//
//   POST   /classes/{className}              create   201 the record
//   GET    /classes/{className}/{objectId}   read     200 the record | 404
//   PUT    /classes/{className}/{objectId}   update   200 the record | 403 | 404
//   DELETE /classes/{className}/{objectId}   delete   200 {}         | 403 | 404
//   POST   /classes/{className}/query        query    200 {"results": [...]}
//   POST   /batch/query                      queries  200 {"answers": [{"status", "body"}, ...]}
//          body {"queries": [{"className": "Event", "query": {...}}, ...]}
//
// Class names and field keys are checked by the name rule, values by the shared codec;
// a record created without "ACL" is readable by everyone and, when the caller is logged
// in, writable by the caller only.

#include "store/server/http/RouteTable.h"
#include "store/server/records/RecordTable.h"

namespace store::server {

class RecordRoutes {
public:
    explicit RecordRoutes(RecordTable& records);

    Response create(const Request& request);
    Response read(const Request& request);
    Response update(const Request& request);
    Response remove(const Request& request);
    Response query(const Request& request);
    // Up to maxBatchQueries queries of any classes, each answered as its own request
    // would be (status and body), in order, each filtered by the caller's rights on its own.
    // The lookups by objectId among them are read together, one statement per class.
    Response batchQuery(const Request& request);

    static constexpr std::size_t maxBatchQueries = 100;

private:
    // One query's answer in a batch: a reply of its own, or for a lookup by objectId the
    // JSON of the record it found (null: none), written into the batch's answer as it is.
    struct BatchAnswer {
        Response reply;
        bool isLookup = false;
        const std::string* record = nullptr;
    };

    // Answers the lookups by objectId of one class in a batch, (index in the batch,
    // objectId) each, from one read of the table into `found`, which the answers point into.
    void answerLookups(const Request& request, const std::string& className,
        const std::vector<std::pair<std::size_t, std::string>>& wanted, std::map<std::string, std::string>& found,
        std::vector<BatchAnswer>& answers);

    RecordTable& m_records;
};

}
