#pragma once

// FoundRecordsReader: reads query answers ({"results": [record, ...]}) and /batch/query
// answers ({"answers": [{"status", "body"}, ...]}) straight into Records, without a JSON
// tree of nlohmann's: the answer is validated and indexed by simdjson in one pass, and the
// records are made from that index. A burst's batch answer of 100 records is read in a
// small fraction of the time a tree took to build, walk and free.
//
//   detail::FoundRecordsReader reader;                       // one per thread: it keeps its buffers
//   auto found = reader.readQueryAnswer("Event", exchange);   // the records, or the error
//   auto each = reader.readBatchAnswer({"Event", "Note"}, exchange);   // one result per query
//
// Errors read as readAnswer's: the transport's error as it is, a refusal as the service's
// Error, and anything unreadable (not JSON, cut short, a record without objectId, a field
// value of no known kind) as "store_malformed_answer". In a batch answer, one query's
// unreadable or refused answer fails that query alone; an answer that cannot be read as a
// whole, or holds another number of answers than queries were sent, fails every query.
// Records only: the account class's answers are read by UserAccount.

#include "base/Result.h"
#include "store/client/Record.h"
#include "store/client/detail/HttpExchange.h"

#include <memory>
#include <string>
#include <vector>

namespace store::detail {

using FoundRecords = base::Result<std::vector<RecordPtr>>;

class FoundRecordsReader {
public:
    FoundRecordsReader();
    ~FoundRecordsReader();
    FoundRecordsReader(const FoundRecordsReader&) = delete;
    FoundRecordsReader& operator=(const FoundRecordsReader&) = delete;

    FoundRecords readQueryAnswer(const std::string& className, const base::Result<HttpResponse>& exchange);
    std::vector<FoundRecords> readBatchAnswer(const std::vector<std::string>& classNames,
                                              const base::Result<HttpResponse>& exchange);

private:
    class Parser;
    std::unique_ptr<Parser> m_parser;
};

}
