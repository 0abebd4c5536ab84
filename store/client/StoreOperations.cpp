/*
 * Passes every call straight on to the member of the same name on RecordStore::shared(), asking
 * for the client anew each time, so nothing here keeps state or a pointer to it. Arguments taken
 * by value are moved on, and results and completions come from the client unchanged.
 */
#include "store/client/StoreOperations.h"

namespace store {

void enableLocalCache() { RecordStore::shared().enableLocalCache(); }

void configureStore(const StoreConfiguration& configuration) { RecordStore::shared().configureStore(configuration); }

void setDefaultAccess(AccessRights rights, GrantCurrentUser grantCurrentUser)
{
    RecordStore::shared().setDefaultAccess(std::move(rights), grantCurrentUser);
}

RecordPtr newRecord(std::string className) { return RecordStore::shared().newRecord(std::move(className)); }

// Changes the caller's own record in place; only the rights are handed over.
void setRecordAccess(Record& record, AccessRights rights)
{
    RecordStore::shared().setRecordAccess(record, std::move(rights));
}

// The query is only borrowed, so a temporary built in the call is gone soon after it returns; the
// completion is moved on because it runs later.
void findRecords(const RecordQuery& query, FindCompletion completion)
{
    RecordStore::shared().findRecords(query, std::move(completion));
}

void saveRecord(RecordPtr record, DoneCompletion completion)
{
    RecordStore::shared().saveRecord(std::move(record), std::move(completion));
}

void deleteRecord(RecordPtr record, DoneCompletion completion)
{
    RecordStore::shared().deleteRecord(std::move(record), std::move(completion));
}

void loadFileData(StoredFilePtr file, FileDataCompletion completion)
{
    RecordStore::shared().loadFileData(std::move(file), std::move(completion));
}

void signUp(UserAccountPtr account, DoneCompletion completion)
{
    RecordStore::shared().signUp(std::move(account), std::move(completion));
}

// Both credentials are plain strings, so swapping them would still compile; keep the order.
void logIn(std::string username, std::string password, LogInCompletion completion)
{
    RecordStore::shared().logIn(std::move(username), std::move(password), std::move(completion));
}

void logOut(DoneCompletion completion) { RecordStore::shared().logOut(std::move(completion)); }

UserAccountPtr currentUser() { return RecordStore::shared().currentUser(); }

void requestPasswordReset(std::string email, DoneCompletion completion)
{
    RecordStore::shared().requestPasswordReset(std::move(email), std::move(completion));
}

}
