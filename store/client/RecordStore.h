#pragma once

// RecordStore: the store client. The process has one (RecordStore::shared(), which the
// app's screens use by default); tests make their own.
//
// Configure it once with configureStore; it then restores the login kept from the last
// run, so currentUser() answers at once. Every operation that talks to the store runs on
// the client's background thread and calls its completion exactly once, on the kit's
// main thread, after the call has returned: with a result, or with a base::Error whose
// message is the service's own description or one of the client's, written for a person
// ("Zelvio could not reach the store. Check your connection and try again.", "The store
// took too long to answer. Try again in a moment.", "The connection to the store broke off
// before it answered. Try again.", "The store client was shut down."; the technical cause
// goes to the diagnostic log). Nothing is cancelled; destroying the client delivers the shut-down error to
// every operation still running.
//
// Waiting: each request of an operation ends within the configuration's wait (loadWait,
// or uploadWait for a file's upload) with the timeout error when the store has not
// answered, and a later answer is dropped. Log-ins, sign-ups and reads (finds, file loads)
// that the store answers busy (503 with a Retry-After) are sent again after the delay it
// asks for, up to busyTries times within the wait, before the busy answer is delivered.
//
//   store.configureStore({applicationIdentifier, clientKey, "https://store.example/"});
//   store.setDefaultAccess(publicReadable, store::GrantCurrentUser::yes);
//   store.findRecords(store::RecordQuery("Event").ascendingBy("date"),
//                     [](base::Result<std::vector<store::RecordPtr>> found) { ... });
//
// Call everything on the main thread.

#include "base/Result.h"
#include "store/client/Record.h"
#include "store/client/RecordQuery.h"
#include "store/client/StoreConfiguration.h"
#include "store/client/StoredFile.h"
#include "store/client/UserAccount.h"
#include "store/common/AccessRights.h"
#include "store/common/Attendance.h"
#include "store/common/CalendarFeedAddress.h"
#include "store/common/NoticeChoice.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace store {

enum class GrantCurrentUser { no, yes };

using FindCompletion = std::function<void(base::Result<std::vector<RecordPtr>>)>;
using DoneCompletion = std::function<void(base::Result<void>)>;
using FileDataCompletion = std::function<void(base::Result<StoredFile::Bytes>)>;
using NoticeChoiceCompletion = std::function<void(base::Result<NoticeChoice>)>;
using LogInCompletion = std::function<void(base::Result<UserAccountPtr>)>;
using AttendanceCompletion = std::function<void(base::Result<Attendance>)>;
using CalendarFeedCompletion = std::function<void(base::Result<CalendarFeedAddress>)>;

class RecordStore {
public:
    RecordStore();
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // The process's one store client.
    static RecordStore& shared();

    // Keeps downloaded files on the device (under the data folder), as well as the login,
    // which is kept in any case. Queries never read from the device.
    void enableLocalCache();
    // Points the client at a store and restores the login kept for that store, if any.
    // A bad address is not reported here but by every operation's completion.
    void configureStore(const StoreConfiguration& configuration);
    // Rights for every record created later without rights of its own; with
    // GrantCurrentUser::yes the user logged in at creation also gets read and write.
    void setDefaultAccess(AccessRights rights, GrantCurrentUser grantCurrentUser);

    RecordPtr newRecord(std::string className) const;
    // The record is saved with `rights` instead of the defaults.
    void setRecordAccess(Record& record, AccessRights rights) const;

    void findRecords(const RecordQuery& query, FindCompletion completion);
    // Uploads the record's pending files, then creates it (it gets its objectId) or
    // updates it. A UserAccount is saved as the logged-in user's own account.
    void saveRecord(RecordPtr record, DoneCompletion completion);
    void deleteRecord(RecordPtr record, DoneCompletion completion);
    void loadFileData(StoredFilePtr file, FileDataCompletion completion);

    // An event's attendance (store/common/Attendance.h): how many go and wait, and how the
    // logged-in user stands. joinEvent takes the user's place, or their place on the
    // waitlist, once however often it is called; leaveEvent takes every join of theirs
    // away. Each answers the attendance after it; an event that is gone (or hidden) is a
    // notFound error, "This event no longer exists." (leaving one is not).
    void findAttendance(const std::string& eventId, AttendanceCompletion completion);
    void joinEvent(const std::string& eventId, AttendanceCompletion completion);
    void leaveEvent(const std::string& eventId, AttendanceCompletion completion);

    // The logged-in user's calendar feed address (made by the store on first ask), and a
    // new one in place of it: the old address reads nothing from then on.
    void findCalendarFeed(CalendarFeedCompletion completion);
    void replaceCalendarFeed(CalendarFeedCompletion completion);
    // The store's address as configured ("https://store.example.org/"); empty before
    // configureStore. Calendar files name their events by its host (store/calendar/).
    std::string storeAddress() const;

    // Uploads the account's pending files, then creates it; on success it is the
    // current user.
    void signUp(UserAccountPtr account, DoneCompletion completion);
    void logIn(std::string username, std::string password, LogInCompletion completion);
    // Clears the current user at once, also when the store cannot be told.
    void logOut(DoneCompletion completion);
    UserAccountPtr currentUser() const;
    void requestPasswordReset(std::string email, DoneCompletion completion);

    // The logged-in user's own data as one zip: their account, events, joins and shares
    // as JSON, and their photos (docs/api.md, "A person's own data").
    void downloadOwnData(FileDataCompletion completion);
    // Deletes the logged-in user's account and everything of it once `password` is theirs
    // (a wrong one: permissionDenied, "That password is not right. ..."); when it is gone
    // the login is forgotten, as by logOut.
    void deleteAccount(std::string password, DoneCompletion completion);
    // What the logged-in user wants to hear by mail (store/common/NoticeChoice.h), and its
    // change; each answers the choice the store then holds.
    void findNoticeChoice(NoticeChoiceCompletion completion);
    void saveNoticeChoice(NoticeChoiceChange change, NoticeChoiceCompletion completion);

    class State;

private:
    std::shared_ptr<State> m_state;
};

}
