#pragma once

// DataExport: a person's own data as one zip (ZipArchive), for them to take with them:
//
//   account.json   their account: user name, e-mail address, times and fields (never the
//                  password's hash, never a session)
//   events.json    the events they created, as records (docs/api.md's record JSON)
//   joins.json     their joins
//   shares.json    {"received": [...], "made": [...]}: events shared with them, and by them
//   photos/ID.jpg  the photos their account and events name, as they were uploaded
//
//   DataExport exports(records, accounts, files);
//   auto zip = exports.zipOf(userId);           // Result<std::string>: the archive's bytes
//
// The records are read in one read, so they agree with each other; a photo removed since
// is left out. Errors: notFound ("account_not_found") for an account that is gone.

#include "store/server/accounts/AccountStore.h"
#include "store/server/files/FileStorage.h"
#include "store/server/records/RecordTable.h"

#include <string>

#include "base/Result.h"

namespace store::server::domain {

class DataExport {
public:
    DataExport(RecordTable& records, AccountStore& accounts, FileStorage& files)
        : m_records(records), m_accounts(accounts), m_files(files)
    {
    }

    base::Result<std::string> zipOf(const std::string& userId);

private:
    RecordTable& m_records;
    AccountStore& m_accounts;
    FileStorage& m_files;
};

}
