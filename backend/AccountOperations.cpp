/*
 * Runs the account requests against a RecordStore and turns the records that come back into
 * accounts or users. Signing up and saving pass straight to the store. The two finders need the
 * current user's objectId first: one to ask for that record, the other to leave it out. The full
 * listing carries its state from page to page in one shared UserListing, until a page that is not
 * full ends it.
 */
#include "backend/AccountOperations.h"

#include "backend/CurrentUser.h"
#include "backend/RecordConversion.h"
#include "backend/Schema.h"

#include "kit/Localization.h"

#include <memory>

void signUp(store::RecordStore& store, store::UserAccountPtr account, store::DoneCompletion done)
{
    store.signUp(std::move(account), std::move(done));
}

void findOwnAccount(store::RecordStore& store, std::function<void(base::Result<store::UserAccountPtr>)> done)
{
    // Without a user there is no objectId to ask for, so the error is answered before this
    // function returns and no request is sent.
    std::string me = currentUserId(store);
    if (me.empty()) {
        done(base::Error{base::ErrorCode::unauthenticated, "account_no_user", kit::localized("AccountOperations", "Nobody is logged in.")});
        return;
    }
    auto query = store::userQuery().equals(schema::key::objectId, me);
    store.findRecords(query, [me, done = std::move(done)](base::Result<std::vector<store::RecordPtr>> found) {
        if (!found) {
            done(found.error());
            return;
        }
        // A record counts only when it is a UserAccount with the requested objectId. Without a
        // match the answer is a success holding null, which callers must tell apart from an error.
        for (const auto& record : *found)
            if (auto account = std::dynamic_pointer_cast<store::UserAccount>(record); account && account->objectId() == me)
                return done(account);
        done(store::UserAccountPtr());
    });
}

void saveOwnAccount(store::RecordStore& store, store::UserAccountPtr account, store::DoneCompletion done)
{
    store.saveRecord(std::move(account), std::move(done));
}

namespace {

constexpr int accountPageSize = store::QueryDescription::maximumLimit;

struct UserListing {
    // Held by reference through all the page requests, so the store must outlive the listing.
    store::RecordStore& store;
    std::string me;
    std::vector<UserPtr> users;
    std::function<void(base::Result<std::vector<UserPtr>>)> done;
};

// Each page after the last account of the one before, so that accounts signing up
// meanwhile shift no one into a page already read.
void readAccountsAfter(store::RecordPtr last, std::shared_ptr<UserListing> listing)
{
    // objectId breaks ties between equal names, which gives `after` one definite place to go on
    // from.
    auto query = store::userQuery().ascendingBy(schema::key::name).ascendingBy(schema::key::objectId).limit(accountPageSize);
    if (last)
        query.after(*last);
    listing->store.findRecords(query, [listing](base::Result<std::vector<store::RecordPtr>> records) {
        if (!records) {
            listing->done(records.error());
            return;
        }
        for (const auto& record : *records) {
            auto account = std::dynamic_pointer_cast<store::UserAccount>(record);
            if (account && account->objectId() != listing->me)
                listing->users.push_back(userFromAccount(*account, listing->store));
        }
        // A full page may have more behind it; the list is answered once it is whole.
        if (int(records->size()) == accountPageSize)
            readAccountsAfter(records->back(), listing);
        else
            listing->done(std::move(listing->users));
    });
}

}

void findOtherUsers(store::RecordStore& store, std::function<void(base::Result<std::vector<UserPtr>>)> done)
{
    readAccountsAfter(nullptr, std::make_shared<UserListing>(UserListing{store, currentUserId(store), {}, std::move(done)}));
}
