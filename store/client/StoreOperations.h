#pragma once

// The store operations as the app's screens call them: free functions on the process's
// one store client, RecordStore::shared(). Each does what the RecordStore member of the
// same name does (RecordStore.h has the contracts).
//
//   store::enableLocalCache();
//   store::configureStore({applicationIdentifier, clientKey, serverUrl});
//   store::setDefaultAccess(rights, store::GrantCurrentUser::Yes);
//   store::findRecords(store::RecordQuery("Event").equals("userId", user->objectId()), done);

#include "store/client/RecordStore.h"

namespace store {

void enableLocalCache();
void configureStore(const StoreConfiguration& configuration);
void setDefaultAccess(AccessRights rights, GrantCurrentUser grantCurrentUser);
RecordPtr newRecord(std::string className);
void setRecordAccess(Record& record, AccessRights rights);
void findRecords(const RecordQuery& query, FindCompletion completion);
void saveRecord(RecordPtr record, DoneCompletion completion);
void deleteRecord(RecordPtr record, DoneCompletion completion);
void loadFileData(StoredFilePtr file, FileDataCompletion completion);
void signUp(UserAccountPtr account, DoneCompletion completion);
void logIn(std::string username, std::string password, LogInCompletion completion);
void logOut(DoneCompletion completion);
UserAccountPtr currentUser();
void requestPasswordReset(std::string email, DoneCompletion completion);

}
