// Notices by mail, over real SMTP (aiosmtpd), on every engine, with the notices' clock a
// file the test moves (never a wait for real minutes): a change of an event's date mails
// each person going and waiting once, with the event's calendar file; five edits within a
// minute make one mail; a person who turned notices off gets none; a deleted event (also
// by its owner's account deletion) mails its cancellation; a reminder goes the day before
// to whoever asked for one. No mail carries anyone's address but its recipient's.

#include "support/CalendarReaders.h"
#include "support/Polling.h"
#include "support/SmtpServer.h"
#include "support/StoreCaller.h"
#include "support/StoreEngine.h"
#include "support/StoreServer.h"

#include <sodium.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using testsupport::StoreCaller;
using testsupport::StoreServer;
using testing::HasSubstr;
using namespace std::chrono_literals;

namespace {

// Changes, deletes and approaches events on a store and reads the mails that then reach a local
// SMTP server. The fixture owns that server and the clock file; each test starts its own store
// with options(), acts through the callers, and moves the clock with advance() until a notice is
// due. Mails are awaited by polling mailsTo(), which cuts each raw message into a ReceivedMail.
// That a mail did not come cannot be awaited, so tests call allEarlierMailsSent() before they
// count: it causes one later mail and waits for that. Times are in milliseconds since 1970, which
// makes a minute 60,000.
constexpr std::int64_t minute = 60 * 1000;

// A mail as the SMTP server got it (its lines ended by LF): its recipients' header,
// subject, text and .ics.
struct ReceivedMail {
    std::string whole;
    std::string to;
    std::string subject;
    // The decoded bytes of the attachment, empty when the mail has none or it cannot be decoded.
    std::string calendar;
};

// Looks for the name right after a line break, so a header whose name merely ends the same way
// does not match. One line is read: a value folded over several lines would end at the first. A
// header that is not there gives an empty string.
std::string headerOf(const std::string& mail, const std::string& name)
{
    auto at = mail.find("\n" + name + ": ");
    if (at == std::string::npos)
        return {};
    // Three more than the name for the line break, the colon and the space: "\nTo: " is 2 + 3 = 5
    // characters.
    at += name.size() + 3;
    return mail.substr(at, mail.find('\n', at) - at);
}

// Takes the first attachment only, and expects lines ended by a bare LF, which mailsTo sees to
// before it calls this.
std::string attachmentOf(const std::string& mail)
{
    auto part = mail.find("Content-Disposition: attachment");
    if (part == std::string::npos)
        return {};
    // A blank line ends the part's own headers; the two added step over its two line breaks.
    auto start = mail.find("\n\n", part) + 2;
    // The next boundary starts with two hyphens, a character that this base64 alphabet does not
    // have, so the search cannot stop inside the data.
    auto end = mail.find("\n--", start);
    std::string base64;
    // The line breaks must go, because the decoder below is given no characters to ignore and
    // would fail at the first one.
    for (char c : mail.substr(start, end - start))
        if (c != '\n')
            base64 += c;
    // As long as the encoded text, which is more than enough: four characters hold at most three
    // bytes, so 8 characters need 6. The resize below cuts it to what was written.
    std::string bytes(base64.size(), '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), base64.c_str(), base64.size(),
            nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL)
        != 0)
        return {};
    bytes.resize(length);
    return bytes;
}

// Whole seconds only, the rest is dropped: 1999 becomes 1970-01-01T00:00:01.000Z. gmtime_r keeps
// the machine's own time zone out of it.
nlohmann::json dateAt(std::int64_t milliseconds)
{
    auto seconds = std::time_t(milliseconds / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
    return testsupport::dateValue(text);
}

class NoticesTest : public testsupport::OnEveryEngine {
protected:
    // The clock file is written here, so a store that a test starts later finds a time in it.
    NoticesTest()
        : m_clockFile(m_folder.path() / "clock")
    {
        setClock(m_now);
    }

    // The store gets the address of the fixture's mail server and the path of its clock file, so
    // both have to outlive every store started with these options. They do, as a store is a local
    // of the test body.
    StoreServer::Options options()
    {
        StoreServer::Options options;
        options.arguments = {"--smtp-url", smtp.url(), "--notice-tick-ms", "20", "--notice-clock-file", m_clockFile.string(),
            "--password-strength", "minimum"};
        return onThisEngine(options);
    }

    void setClock(std::int64_t milliseconds)
    {
        m_now = milliseconds;
        // The stream is a temporary, closed at the end of the statement, so the new time is in the
        // file before the test goes on.
        std::ofstream(m_clockFile, std::ios::trunc) << milliseconds;
    }
    // Steps add up from the last time set: 9 minutes and then 2 leave the clock 11 minutes on.
    void advance(std::int64_t milliseconds) { setClock(m_now + milliseconds); }
    std::int64_t now() const { return m_now; }

    static std::string createEvent(StoreCaller& owner, const nlohmann::json& fields)
    {
        nlohmann::json all = {{"userId", owner.userId()}, {"title", "Workshop"}, {"location", "Girona"},
            {"description", "Bring a pen"}};
        // The test's fields win over the defaults above, so {"title": "Concert"} replaces
        // "Workshop" and keeps the place and the description.
        all.update(fields);
        auto created = owner.create("Event", all);
        EXPECT_EQ(created.status, 201) << created.body;
        return created.json().value("objectId", "");
    }

    static void change(StoreCaller& owner, const std::string& eventId, const nlohmann::json& fields)
    {
        auto changed = owner.update("Event", eventId, fields);
        EXPECT_EQ(changed.status, 200) << changed.body;
    }

    // A 201 is expected whether the person gets a place or has to wait, so a test that needs one
    // or the other arranges it by the capacity and the order of its joins.
    static void join(StoreCaller& person, const std::string& eventId)
    {
        auto joined = person.http().put("/events/" + eventId + "/attendance", "");
        EXPECT_EQ(joined.status, 201) << joined.body;
    }

    // Reads every message again on each call, which is what lets waitForMails poll it. The mails
    // keep the order in which the server lists them, and tests rely on that when they take [1] as
    // the later one.
    std::vector<ReceivedMail> mailsTo(const std::string& username) const
    {
        std::vector<ReceivedMail> found;
        for (auto message : smtp.messages()) {
            // The server's maildir keeps lines ended by LF.
            std::erase(message, '\r');
            ReceivedMail mail{message, headerOf(message, "To"), headerOf(message, "Subject"), attachmentOf(message)};
            if (mail.to == username + "@example.org")
                found.push_back(std::move(mail));
        }
        return found;
    }

    // At least count mails, so one too many passes here; tests check the exact number after
    // allEarlierMailsSent. The 20 seconds are real time, not the clock file's.
    bool waitForMails(const std::string& username, std::size_t count) const
    {
        return testsupport::pollUntil([&] { return mailsTo(username).size() >= count; }, 20s);
    }

    // Every mail of the rounds so far has gone: a later change's notice to Zed, made once
    // the rounds before have taken theirs, has arrived (the queue sends in order).
    void allEarlierMailsSent(StoreServer& store)
    {
        // Made on the first call and kept for the next ones. Zed and the barrier's owner take no
        // part in the tests' own events, so their mails do not mix with those being counted.
        if (!m_zed) {
            m_zed = std::make_unique<StoreCaller>(StoreCaller::signUp(store, "zed"));
            m_barrierOwner = std::make_unique<StoreCaller>(StoreCaller::signUp(store, "barrier"));
            // Thirty days ahead, so that no reminder is near while the tests move the clock by a
            // day or so.
            m_barrierEvent = createEvent(*m_barrierOwner, {{"date", dateAt(now() + 30 * 24 * 60 * minute)}});
            join(*m_zed, m_barrierEvent);
        }
        auto before = mailsTo("zed").size();
        // The number of mails so far makes the place differ on each call, "Barrier 0" and then
        // "Barrier 1", so there is a real change to tell of.
        change(*m_barrierOwner, m_barrierEvent, {{"location", "Barrier " + std::to_string(before)}});
        // This moves the clock for the whole test: after each call now() is 11 minutes later than
        // before.
        advance(11 * minute);
        ASSERT_TRUE(waitForMails("zed", before + 1));
    }

    // No other person's address is in the mail.
    static void onlyItsRecipient(const ReceivedMail& mail, const std::vector<std::string>& people)
    {
        for (const auto& person : people) {
            if (mail.to != person + "@example.org") {
                EXPECT_THAT(mail.whole, testing::Not(HasSubstr(person + "@example.org"))) << mail.to;
            }
        }
        EXPECT_THAT(headerOf(mail.whole, "Cc"), testing::IsEmpty());
    }

    testsupport::SmtpServer smtp;

private:
    // Declared before the clock file's path, which is built from it; members are initialised in
    // the order they are declared.
    testsupport::TemporaryFolder m_folder;
    std::filesystem::path m_clockFile;
    // Starts at the real time, after which only setClock moves it.
    std::int64_t m_now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    std::unique_ptr<StoreCaller> m_zed;
    std::unique_ptr<StoreCaller> m_barrierOwner;
    std::string m_barrierEvent;
};

}

TEST_P(NoticesTest, ADateChangeMailsEachPersonGoingAndWaitingOnceWithTheEventsCalendarFile)
{
    StoreServer store(options());
    auto owner = StoreCaller::signUp(store, "owner");
    auto ana = StoreCaller::signUp(store, "ana");
    auto bo = StoreCaller::signUp(store, "bo");
    auto carla = StoreCaller::signUp(store, "carla");
    // 28 March 2027, 19:00 in Madrid (summer time): 17:00 UTC.
    std::int64_t firstDate = 1806253200000;
    auto eventId = createEvent(owner, {{"capacity", 1}, {"date", dateAt(firstDate)}});
    join(ana, eventId); // going
    join(bo, eventId);  // waiting
    // A day later is 1806253200000 + 86400000 = 1806339600000. Summer time began on the morning of
    // the 28th, so both dates are 19:00 in Madrid.
    change(owner, eventId, {{"date", dateAt(firstDate + 24 * 60 * minute)}});

    // Eleven minutes in two steps. Whether or not the store looks at the clock in between, one
    // mail each has to come of it.
    advance(9 * minute);
    advance(2 * minute);
    ASSERT_TRUE(waitForMails("ana", 1));
    ASSERT_TRUE(waitForMails("bo", 1));
    // Only after this does a count of exactly one say that no second mail was on its way.
    allEarlierMailsSent(store);

    for (const std::string person : {"ana", "bo"}) {
        auto mails = mailsTo(person);
        ASSERT_EQ(mails.size(), 1u) << person;
        const auto& mail = mails[0];
        EXPECT_EQ(mail.subject, "Changed: Workshop");
        EXPECT_THAT(mail.whole, HasSubstr("When: Monday 29 March 2027, 19:00 (was Sunday 28 March 2027, 19:00)"));
        EXPECT_THAT(mail.whole, HasSubstr("Where: Girona\n"));
        onlyItsRecipient(mail, {"owner", "ana", "bo", "carla"});
        auto calendar = testsupport::readCalendarWithLibical(mail.calendar);
        // Two independent readers have to agree on the file, so a mistake that one of them
        // forgives still shows.
        EXPECT_EQ(calendar, testsupport::readCalendarWithPython(mail.calendar));
        ASSERT_EQ(calendar.events.size(), 1u);
        EXPECT_EQ(calendar.events[0].uid, eventId + "@127.0.0.1");
        // The reader gives seconds where the event's date is in milliseconds, hence the division:
        // 1806339600.
        EXPECT_EQ(calendar.events[0].start, (firstDate + 24 * 60 * minute) / 1000);
        EXPECT_EQ(calendar.events[0].startZone, "Europe/Madrid");
        EXPECT_EQ(calendar.events[0].location, "Girona");
        EXPECT_EQ(calendar.events[0].status, "CONFIRMED");
    }
    EXPECT_TRUE(mailsTo("owner").empty()) << "the one who changed it knows";
    EXPECT_TRUE(mailsTo("carla").empty()) << "she never joined";
}

TEST_P(NoticesTest, FiveEditsWithinAMinuteMakeOneMailFromTheFirstStateToTheLast)
{
    StoreServer store(options());
    auto owner = StoreCaller::signUp(store, "owner");
    auto ana = StoreCaller::signUp(store, "ana");
    auto eventId = createEvent(owner, {{"date", dateAt(now() + 7 * 24 * 60 * minute)}, {"location", "Place 0"}});
    join(ana, eventId);

    for (int edit = 1; edit <= 5; ++edit) {
        change(owner, eventId, {{"location", "Place " + std::to_string(edit)}});
        // Five steps of 12 seconds make the minute: the last edit comes 48 seconds after the
        // first, and the loop ends at 60.
        advance(12 * 1000);
    }
    // A title alone is no news, and within the minutes it rides along.
    change(owner, eventId, {{"title", "Workshop, renamed"}});
    // Now 11 minutes after the first edit and 10 after the new title.
    advance(10 * minute);
    ASSERT_TRUE(waitForMails("ana", 1));
    allEarlierMailsSent(store);

    auto mails = mailsTo("ana");
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].subject, "Changed: Workshop, renamed");
    // The mail spans all five edits: the old value is that of before the first, and none of the
    // places in between is named.
    EXPECT_THAT(mails[0].whole, HasSubstr("Where: Place 5 (was Place 0)"));
    EXPECT_EQ(testsupport::readCalendarWithLibical(mails[0].calendar).events.at(0).location, "Place 5");

    // A change after that mail is news of its own.
    change(owner, eventId, {{"location", "Place 6"}});
    advance(11 * minute);
    ASSERT_TRUE(waitForMails("ana", 2));
    // The old value is now Place 5, the one the first mail told of, and not Place 0.
    EXPECT_THAT(mailsTo("ana")[1].whole, HasSubstr("Where: Place 6 (was Place 5)"));
}

TEST_P(NoticesTest, APersonWhoTurnedNoticesOffGetsNoneAndTheOthersGetTheCancellation)
{
    StoreServer store(options());
    auto owner = StoreCaller::signUp(store, "owner");
    auto ana = StoreCaller::signUp(store, "ana");
    auto bo = StoreCaller::signUp(store, "bo");
    auto shown = ana.http().get("/users/me/notices");
    // What a new account has before it chooses: changes are mailed, reminders are not.
    EXPECT_EQ(shown.json(), (nlohmann::json{{"changes", true}, {"reminders", false}})) << shown.body;
    // A text in place of a flag is refused. The next request names changes alone, and reminders
    // keeps its value.
    EXPECT_EQ(ana.http().put("/users/me/notices", R"({"changes": "no"})").status, 400);
    auto turnedOff = ana.http().put("/users/me/notices", R"({"changes": false})");
    EXPECT_EQ(turnedOff.json(), (nlohmann::json{{"changes", false}, {"reminders", false}})) << turnedOff.body;

    auto eventId = createEvent(owner, {{"date", dateAt(now() + 7 * 24 * 60 * minute)}});
    join(ana, eventId);
    join(bo, eventId);
    change(owner, eventId, {{"location", "Figueres"}});
    advance(11 * minute);
    // The change has to be mailed before the event is deleted, so that the cancellation is a
    // second mail of its own and [1] below is that one.
    ASSERT_TRUE(waitForMails("bo", 1));
    EXPECT_EQ(owner.remove("Event", eventId).status, 200);
    // The clock is not moved between the deletion and this wait.
    ASSERT_TRUE(waitForMails("bo", 2)) << "a cancellation goes at once";
    allEarlierMailsSent(store);

    EXPECT_TRUE(mailsTo("ana").empty());
    auto cancelled = mailsTo("bo")[1];
    EXPECT_EQ(cancelled.subject, "Cancelled: Workshop");
    auto calendar = testsupport::readCalendarWithLibical(cancelled.calendar);
    EXPECT_EQ(calendar.method, "CANCEL");
    EXPECT_EQ(calendar.events.at(0).status, "CANCELLED");
    // The same uid as in the event's other calendar files, which is how a calendar program finds
    // the entry to cancel.
    EXPECT_EQ(calendar.events.at(0).uid, eventId + "@127.0.0.1");
}

TEST_P(NoticesTest, AnOwnerWhoDeletesTheirAccountCancelsTheirEventsForEveryoneWhoJoined)
{
    StoreServer store(options());
    auto owner = StoreCaller::signUp(store, "owner");
    auto ana = StoreCaller::signUp(store, "ana");
    auto bo = StoreCaller::signUp(store, "bo");
    auto first = createEvent(owner, {{"title", "Concert"}, {"date", dateAt(now() + 3 * 24 * 60 * minute)}});
    auto second = createEvent(owner, {{"title", "Market"}, {"date", dateAt(now() + 4 * 24 * 60 * minute)}});
    join(ana, first);
    join(ana, second);
    join(bo, second);

    // The password is the one StoreCaller::signUp gives, "correct horse " and the username.
    auto deleted = owner.http().post("/users/me/delete", R"({"password": "correct horse owner"})");
    ASSERT_EQ(deleted.status, 200) << deleted.body;
    ASSERT_TRUE(waitForMails("ana", 2));
    ASSERT_TRUE(waitForMails("bo", 1));
    allEarlierMailsSent(store);

    // A set, as the test does not fix which of the two cancellations comes first.
    std::set<std::string> anaHeard;
    for (const auto& mail : mailsTo("ana")) {
        anaHeard.insert(mail.subject);
        onlyItsRecipient(mail, {"owner", "ana", "bo"});
    }
    EXPECT_EQ(anaHeard, (std::set<std::string>{"Cancelled: Concert", "Cancelled: Market"}));
    ASSERT_EQ(mailsTo("bo").size(), 1u);
    EXPECT_EQ(mailsTo("bo")[0].subject, "Cancelled: Market");
}

TEST_P(NoticesTest, AReminderGoesTheDayBeforeOnceToWhoeverGoingAskedForIt)
{
    StoreServer store(options());
    auto owner = StoreCaller::signUp(store, "owner");
    auto ana = StoreCaller::signUp(store, "ana");
    auto bo = StoreCaller::signUp(store, "bo");
    auto carla = StoreCaller::signUp(store, "carla");
    // Bo is left out on purpose: he has a place but did not ask. Carla asks but is third for two
    // places. Each of them lacks one of the two conditions that Ana meets.
    for (auto* person : {&ana, &carla})
        EXPECT_EQ(person->http().put("/users/me/notices", R"({"reminders": true})").status, 200);
    auto eventId = createEvent(owner, {{"capacity", 2}, {"date", dateAt(now() + 2 * 24 * 60 * minute)}});
    join(ana, eventId);
    join(bo, eventId);
    join(carla, eventId); // waiting: no place to be reminded of

    advance(25 * 60 * minute); // the event is 23 hours away
    ASSERT_TRUE(waitForMails("ana", 1));
    allEarlierMailsSent(store);
    // Two further rounds move the clock on by 22 minutes, with the event still about 22 and a half
    // hours away, so a reminder sent again on a later round would be counted below.
    allEarlierMailsSent(store);

    auto mails = mailsTo("ana");
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].subject, "Tomorrow: Workshop");
    EXPECT_EQ(testsupport::readCalendarWithLibical(mails[0].calendar).events.at(0).uid, eventId + "@127.0.0.1");
    onlyItsRecipient(mails[0], {"owner", "ana", "bo", "carla"});
    EXPECT_TRUE(mailsTo("bo").empty()) << "reminders are off unless asked for";
    EXPECT_TRUE(mailsTo("carla").empty()) << "she waits";
}

ZELVIO_ON_EVERY_ENGINE(NoticesTest);
