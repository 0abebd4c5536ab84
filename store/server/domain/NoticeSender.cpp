/*
 * Turns due notices and coming events into mails, one round at a time. A timer thread only posts
 * the work; the round itself, database access included, runs when the mail queue calls it. Both
 * threads share m_roundQueued, which keeps a second round from being posted while one is
 * outstanding. Within a round a notice or reminder is claimed in the database first, and only then
 * is its address looked up and its mail made, so nothing is mailed twice.
 */
#include "store/server/domain/NoticeSender.h"

#include "store/server/domain/DomainNames.h"
#include "store/server/domain/NoticePreferences.h"
#include "store/server/records/ClassLayout.h"

#include "base/Log.h"
#include "store/common/Attendance.h"

namespace store::server::domain {

namespace {

// What exceeds this stays in the table for later rounds, oldest due first: 450 due notices leave
// in rounds of 200, 200 and 50.
constexpr int noticesPerRound = 200;
// The product is computed in int, where 86,400,000 fits; thirty days written the same way would
// overflow before the conversion.
constexpr std::int64_t dayMilliseconds = 24 * 3600 * 1000;

struct SoonEvent {
    std::string eventId;
    FieldMap fields;
};

}

NoticeSender::NoticeSender(RecordTable& records, AccountStore& accounts, MailQueue& queue, const NoticeClock& clock,
    std::chrono::milliseconds tick)
    : m_records(records)
    , m_accounts(accounts)
    , m_queue(queue)
    , m_clock(clock)
    , m_tick(tick)
{
}

void NoticeSender::start(NoticeMails mails)
{
    // Set before the thread exists, so rounds read it without a lock.
    m_mails = std::move(mails);
    m_timer = std::thread([this] { run(); });
}

NoticeSender::~NoticeSender()
{
    {
        // Under the mutex, so run() cannot test the flag, miss the change and then sleep through
        // the notification.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_stopping.notify_all();
    if (m_timer.joinable())
        m_timer.join();
    // The mail queue outlives this: a round handed to it must have run before this goes.
    std::unique_lock lock(m_mutex);
    // The timer thread has ended by now, so no new round can be posted during this wait.
    m_roundDone.wait(lock, [this] { return !m_roundQueued.load(); });
}

void NoticeSender::run()
{
    std::unique_lock lock(m_mutex);
    // False means a tick passed, true that the sender is stopping. The first round therefore comes
    // one tick after start().
    while (!m_stopping.wait_for(lock, m_tick, [this] { return m_stop; })) {
        // The old value tells whether a round is still outstanding; if so, this tick is skipped.
        if (m_roundQueued.exchange(true))
            continue;
        // The round takes this mutex at its end, so it is not held across the call into the queue.
        lock.unlock();
        bool posted = m_queue.post([this] { return roundOfMails(); });
        lock.lock();
        // No round will run to clear the flag. Left set, it would make later ticks skip and the
        // destructor wait forever.
        if (!posted)
            m_roundQueued = false;
    }
}

std::vector<Mail> NoticeSender::roundOfMails()
{
    std::int64_t now = m_clock.now();
    auto mails = dueNotices(now);
    auto more = reminders(now);
    mails.insert(mails.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    {
        std::lock_guard lock(m_mutex);
        m_roundQueued = false;
    }
    m_roundDone.notify_all();
    return mails;
}

// A failed lookup, a missing account and an empty address all come out as no address.
std::optional<std::string> NoticeSender::addressOf(const std::string& userId)
{
    auto account = m_accounts.findById(userId);
    if (!account || !*account || (*account)->email.empty())
        return std::nullopt;
    return (*account)->email;
}

std::vector<Mail> NoticeSender::dueNotices(std::int64_t now)
{
    // The write ends before any mail is made, so the notices below are already out of the table
    // and one skipped there does not come back.
    auto due = m_records.write([&](RecordWrites& writes) { return PendingNotices::takeDue(writes.sql(), now, noticesPerRound); });
    if (!due) {
        base::log("notices: " + due.error().message);
        return {};
    }
    std::vector<Mail> mails;
    for (const auto& notice : *due) {
        auto choice = m_records.reading([&](SqlSession& sql, const RecordDialect&) { return NoticePreferences::of(sql, notice.userId); });
        if (!choice || !choice->changes)
            continue;
        auto address = addressOf(notice.userId);
        if (!address)
            continue;
        if (auto mail = m_mails.forNotice(notice, *address, now))
            mails.push_back(std::move(*mail));
    }
    return mails;
}

std::vector<Mail> NoticeSender::reminders(std::int64_t now)
{
    // Who goes to what starts within a day and asked to be reminded.
    struct Due {
        SoonEvent event;
        std::string userId;
    };
    auto found = m_records.reading([&](SqlSession& sql, const RecordDialect& dialect) -> base::Result<std::vector<Due>> {
        std::vector<SoonEvent> soon;
        auto dateColumn = "c." + sqlName(dialect.naming().column(key::date, ValueKind::date));
        // The window excludes `now` and includes its end: at 1,000 it covers dates from 1,001 to
        // 86,401,000.
        auto ran = sql.run("SELECT r.object_id, r.fields FROM " + sqlName(dialect.naming().table(eventClass))
                + " c JOIN record r ON r.id = c.id WHERE " + dateColumn + " > ? AND " + dateColumn + " <= ?",
            {now, now + dayMilliseconds}, [&](const SqlRow& row) {
                // Parsing without exceptions: fields that cannot be read leave an empty map, and
                // the event stays in the list.
                auto fields = fieldsFromJson(nlohmann::json::parse(row.text(1), nullptr, false));
                soon.push_back({row.text(0), fields ? *fields : FieldMap{}});
            });
        if (!ran)
            return ran.error();
        std::vector<Due> due;
        for (auto& event : soon) {
            auto going = participantsOf(sql, dialect, event.eventId, Standing::going);
            if (!going)
                return going.error();
            for (const auto& person : *going) {
                auto choice = NoticePreferences::of(sql, person);
                if (!choice)
                    return choice.error();
                if (choice->reminders)
                    due.push_back(Due{event, person});
            }
        }
        return due;
    });
    if (!found) {
        base::log("notices: " + found.error().message);
        return {};
    }
    std::vector<Mail> mails;
    for (const auto& due : *found) {
        // An event stays in the window for up to a day and is found again each round, up to 2,880
        // times with a tick of 30 seconds. The mark lets only the first one through.
        auto first = m_records.write([&](RecordWrites& writes) {
            return PendingNotices::markReminded(writes.sql(), due.event.eventId, due.userId, now);
        });
        if (!first || !*first)
            continue;
        auto address = addressOf(due.userId);
        if (!address)
            continue;
        if (auto mail = m_mails.reminder(due.event.eventId, due.event.fields, *address, now))
            mails.push_back(std::move(*mail));
    }
    return mails;
}

}
