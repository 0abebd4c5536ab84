#pragma once

// NoticeSender: the service's timer for notices by mail. Every `tick` it hands the mail
// queue (MailQueue, on its own thread) the work of one round:
//
//   1. the pending notices due by now (PendingNotices::takeDue), each mailed to its person
//      unless they turned change notices off (NoticePreferences);
//   2. reminders: each event starting within the next 24 hours, to each person going to it
//      who asked for reminders, once (PendingNotices::markReminded).
//
//   NoticeSender sender(records, accounts, mailQueue, clock, std::chrono::seconds(30));
//   sender.start(mails);                      // once the schema is in place; until destroyed
//
// A round is handed over only once the one before has run, so a slow mail server never
// piles rounds up. The time is the NoticeClock's, so a test moves it instead of waiting.

#include "store/server/accounts/AccountStore.h"
#include "store/server/accounts/MailQueue.h"
#include "store/server/domain/NoticeClock.h"
#include "store/server/domain/NoticeMails.h"
#include "store/server/records/RecordTable.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace store::server::domain {

class NoticeSender {
public:
    NoticeSender(RecordTable& records, AccountStore& accounts, MailQueue& queue, const NoticeClock& clock,
        std::chrono::milliseconds tick);
    // Starts the timer; the mails are made as `mails` says.
    void start(NoticeMails mails);
    ~NoticeSender();
    NoticeSender(const NoticeSender&) = delete;
    NoticeSender& operator=(const NoticeSender&) = delete;

    // One round's mails, made now (the mail queue's thread calls it).
    std::vector<Mail> roundOfMails();

private:
    void run();
    std::vector<Mail> dueNotices(std::int64_t now);
    std::vector<Mail> reminders(std::int64_t now);
    std::optional<std::string> addressOf(const std::string& userId);

    RecordTable& m_records;
    AccountStore& m_accounts;
    MailQueue& m_queue;
    const NoticeClock& m_clock;
    NoticeMails m_mails;
    std::chrono::milliseconds m_tick;
    std::atomic<bool> m_roundQueued{false};
    std::mutex m_mutex;
    std::condition_variable m_stopping;
    std::condition_variable m_roundDone;
    bool m_stop = false;
    std::thread m_timer;
};

}
