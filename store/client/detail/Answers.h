#pragma once

// Reading the store's answers: errors, records and accounts (docs/api.md).
//
// readAnswer turns an HTTP exchange into JSON or into the Error the app shows: a
// transport error as it is, a refusal as the service's Error (code from the status,
// reason and message from the body), and anything unreadable as "store_malformed_answer".

#include "base/Result.h"
#include "store/client/Record.h"
#include "store/client/detail/HttpExchange.h"

#include <nlohmann/json.hpp>

namespace store::detail {

base::Error malformedAnswer();

base::Result<nlohmann::json> readAnswer(base::Result<HttpResponse> exchange);

// Sets identity, dates, rights and fields of `record` from the store's record JSON.
base::Result<void> adoptRecordJson(Record& record, const nlohmann::json& json);

// A Record of `className`, or a UserAccount for the account class.
base::Result<RecordPtr> recordFromJson(const std::string& className, const nlohmann::json& json);

// The record's JSON as the store would return it (without the dates).
nlohmann::json recordToJson(const Record& record);

}
