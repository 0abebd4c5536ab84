#pragma once

// PersonalDataRoutes: a person's own data, taken with them or erased (docs/api.md,
// "Your own data"); both need a session:
//
//   GET  /users/me/data     200 application/zip: the caller's data (DataExport.h)
//   POST /users/me/delete   {"password": "..."}: 200 {} once the account and everything
//                           of it is gone (AccountDeletion.h) | 400 password_missing |
//                           403 wrong_password | 429 too_many_attempts | 503 busy
//
// The deletion asks for the password again, so a session left open on someone else's
// machine cannot erase an account; wrong passwords are limited per account as log-ins
// are. The caller's session ends with the account.

#include "store/server/accounts/AccountRoutes.h"
#include "store/server/accounts/AccountStore.h"
#include "store/server/accounts/AttemptCounter.h"
#include "store/server/accounts/PasswordHasher.h"
#include "store/server/domain/AccountDeletion.h"
#include "store/server/domain/DataExport.h"
#include "store/server/http/HttpTypes.h"

#include <memory>

namespace store::server::domain {

class PersonalDataRoutes {
public:
    PersonalDataRoutes(RecordTable& records, AccountStore& accounts, FileStorage& files, PasswordHasher& hasher,
        std::unique_ptr<AttemptCounter> wrongPasswords);

    Response download(const Request& request);
    Response deleteAccount(const Request& request);

private:
    AccountStore& m_accounts;
    PasswordHasher& m_hasher;
    DataExport m_export;
    AccountDeletion m_deletion;
    std::unique_ptr<AttemptCounter> m_wrongPasswords;
};

}
