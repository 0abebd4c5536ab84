#pragma once

// AccountDeletion: a person leaves, and everything that is theirs goes with them in one
// transaction of the record table: the events they created (with every join and share
// that points to them), their own joins and shares (a place they held goes to the first
// waiting, by the attendance rules), their "_User" record, their read and write grants on
// other people's records, their account, sessions and reset links, their notices'
// choices and pending notices, and the rows of the photos their account and events named.
//
//   AccountDeletion deletion(records, files);
//   auto done = deletion.remove(userId);     // committed whole, or nothing changed
//
// Each record goes through the rules of its class (DomainRules), so the people who joined
// a deleted event hear of it as they would had its owner deleted it alone. A crash before
// the commit leaves the account as it was; after it, the photos' bytes outside the
// database may stay until the next start, which removes files no row names. A photo some
// other surviving event or account still names is kept.

#include "store/server/files/FileStorage.h"
#include "store/server/records/RecordTable.h"

#include <string>

#include "base/Result.h"

namespace store::server::domain {

class AccountDeletion {
public:
    AccountDeletion(RecordTable& records, FileStorage& files) : m_records(records), m_files(files) {}

    base::Result<void> remove(const std::string& userId);

private:
    RecordTable& m_records;
    FileStorage& m_files;
};

}
