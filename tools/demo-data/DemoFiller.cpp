/*
 * Fills the store in stages that build on each other: load the photos, look for an earlier fill,
 * sign up the accounts, create the events, share them, join them. Each writing stage starts its
 * writes together, then runs the main loop until m_pending is back to zero or the time limit
 * passes. Completions only count down and note refusals, and the first stage that fails ends the
 * fill. An account's number is its position both in demoAccounts() and in m_clients. Events are
 * sorted once they are saved, so that later stages can choose people by position.
 */
#include "DemoFiller.h"

#include "Model/Category.h"
#include "Model/Location.h"
#include "backend/AccountRecords.h"
#include "backend/EventRecords.h"
#include "backend/Schema.h"
#include "backend/ShareOperations.h"
#include "kit/Gazetteer.h"
#include "kit/RunLoop.h"
#include "store/client/UserAccount.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <stdlib.h>

namespace demo {

namespace {

using namespace std::chrono;

// Applies to each wait as a whole, not to each write: all the events together have five minutes,
// then all the shares have five more.
constexpr auto writeTimeLimit = minutes(5);
constexpr std::size_t sharesOfPublicEvents = 8;

// The demo's dates: in the 90 days after today, between 10:00 and 21:30 UTC.
system_clock::time_point upcomingDate(std::size_t event)
{
    auto today = floor<days>(system_clock::now());
    // Event 13 falls 1 + 91 % 90 = 2 days after today, at 10 + 65 % 12 = 15 hours, plus 30 minutes
    // as 13 is odd: 15:30. Since 7 shares no factor with 90, nor 5 with 12, 90 events in a row
    // fall on 90 different days, and twelve in a row start at twelve different hours.
    return today + days(1 + (event * 7) % 90) + hours(10 + (event * 5) % 12) + minutes(30 * (event % 2));
}

}

DemoFiller::DemoFiller(Options options)
    : m_options(std::move(options))
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvio-demo-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, hence the writable data(). If it fails,
    // m_clientFolders stays empty, and fill() reports that, as a constructor has no result to
    // return.
    if (::mkdtemp(pattern.data()))
        m_clientFolders = pattern;
}

DemoFiller::~DemoFiller()
{
    // The clients go first, because their data folders lie inside the folder removed below. The
    // error_code overload keeps a failed removal from throwing out of the destructor.
    m_clients.clear();
    std::error_code ignored;
    if (!m_clientFolders.empty())
        std::filesystem::remove_all(m_clientFolders, ignored);
}

base::Result<DemoSummary> DemoFiller::fill()
{
    if (m_clientFolders.empty())
        return base::Error{base::ErrorCode::internal, "demo_folder", "No temporary folder for the demo's logins"};
    // Comes before any contact with the store, so a wrong photo folder leaves the store untouched.
    // The later stages also take photo numbers modulo m_photos.size(), which must not be zero.
    if (auto loaded = loadPhotos(); !loaded)
        return loaded.error();
    auto there = demoIsThere();
    if (!there)
        return there.error();
    if (*there)
        return DemoSummary{.alreadyThere = true};
    if (auto signedUp = signUpEveryone(); !signedUp)
        return signedUp.error();
    auto events = createEvents();
    if (!events)
        return events.error();
    auto shares = shareEvents(*events);
    if (!shares)
        return shares.error();
    auto joins = joinEvents(*events);
    if (!joins)
        return joins.error();
    return DemoSummary{.accounts = demoAccounts().size(), .publicEvents = m_options.publicEvents,
        .privateEvents = m_options.privateEvents, .shares = *shares, .joins = *joins};
}

base::Result<bool> DemoFiller::storeIsEmpty()
{
    // Shared with the completions, which may outlive this call when the store is too slow.
    struct Answers {
        std::size_t pending = 1;
        std::optional<base::Error> failure;
        bool empty = true;
    };
    auto answers = std::make_shared<Answers>();
    auto answer = [answers](base::Result<std::vector<store::RecordPtr>> found) {
        --answers->pending;
        if (!found)
            answers->failure = found.error();
        else if (!found->empty())
            answers->empty = false;
    };
    auto& anyone = client(0);
    // One record is enough to show that the store is not empty.
    anyone.findRecords(store::RecordQuery(schema::eventClass).limit(1), answer);
    if (!kit::RunLoop::main().runUntil([answers] { return answers->pending == 0; }, writeTimeLimit))
        return base::Error{base::ErrorCode::timedOut, "demo_timeout", "The store did not answer"};
    // Must be looked at before `empty`, which starts as true and is still true after a failed
    // query.
    if (answers->failure)
        return *answers->failure;
    return answers->empty;
}

base::Result<void> DemoFiller::loadPhotos()
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error_code overload, a folder that cannot be opened gives an empty loop instead of
    // an exception, and ends in the "No JPEG photos" error below. The extension must be exactly
    // ".jpg"; ".JPG" and ".jpeg" are passed over.
    for (const auto& entry : std::filesystem::directory_iterator(m_options.photos, error))
        if (entry.path().extension() == ".jpg")
            files.push_back(entry.path());
    // Directory order is unspecified; sorting gives each account and event the same photo on every
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto image = kit::Image::decode(bytes);
        if (!image)
            return base::Error{base::ErrorCode::invalidArgument, "demo_photo", file.string() + ": " + image.error().message};
        m_photos.push_back(*image);
    }
    if (m_photos.empty())
        return base::Error{base::ErrorCode::notFound, "demo_photos", "No JPEG photos in " + m_options.photos.string()};
    return {};
}

// One client per demo account, each keeping its login in a folder of its own, set up as
// the app sets up its client at launch.
store::RecordStore& DemoFiller::client(std::size_t account)
{
    // Makes every client up to the one asked for, so that a client's index, its folder's name and
    // its account number agree. The vector holds pointers, so a reference returned earlier stays
    // valid when the vector grows; startShares relies on this.
    while (m_clients.size() <= account) {
        auto configuration = m_options.configuration;
        configuration.dataFolder = m_clientFolders / std::to_string(m_clients.size());
        auto made = std::make_unique<store::RecordStore>();
        made->enableLocalCache();
        made->configureStore(configuration);
        store::AccessRights defaults;
        defaults.publicRead = true;
        defaults.publicWrite = false;
        made->setDefaultAccess(defaults, store::GrantCurrentUser::yes);
        m_clients.push_back(std::move(made));
    }
    return *m_clients[account];
}

// The demo's first person logs in: the demo is there. A store that does not answer says
// so here, before anything is written.
base::Result<bool> DemoFiller::demoIsThere()
{
    // An empty optional means no answer yet. The completion shares ownership of it, since it may
    // arrive after the wait has timed out and this function has returned.
    auto answer = std::make_shared<std::optional<base::Result<store::UserAccountPtr>>>();
    const auto& first = demoAccounts().front();
    client(0).logIn(first.username, demoPassword,
        [answer](base::Result<store::UserAccountPtr> account) { *answer = std::move(account); });
    if (!kit::RunLoop::main().runUntil([answer] { return answer->has_value(); }, writeTimeLimit))
        return base::Error{base::ErrorCode::timedOut, "demo_timeout", "The store did not answer"};
    const auto& loggedIn = **answer;
    if (loggedIn)
        return true;
    auto code = loggedIn.error().code;
    // These three codes are passed on as failures of the store. Any other error, such as a refused
    // login, is read as "no demo here", and fill() goes on to sign up.
    if (code == base::ErrorCode::unavailable || code == base::ErrorCode::timedOut || code == base::ErrorCode::internal)
        return loggedIn.error();
    return false;
}

base::Result<void> DemoFiller::signUpEveryone()
{
    const auto& accounts = demoAccounts();
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const auto& person = accounts[i];
        auto account = newUserAccount(SignUpDraft{.name = person.name, .surname = person.surname,
            .username = person.username, .password = demoPassword, .email = person.email,
            .birthday = std::chrono::sys_days(person.birthday), .photo = m_photos[i % m_photos.size()]});
        if (!account)
            return account.error();
        // Counted before the call: if the completion ran at once, counting afterwards would take
        // the unsigned counter below zero.
        ++m_pending;
        client(i).signUp(*account, [this, username = person.username](base::Result<void> done) {
            --m_pending;
            if (!done)
                m_refusals.push_back("signing up " + username + ": " + done.error().message);
        });
    }
    return awaitWrites("the accounts");
}

base::Result<std::vector<DemoFiller::SavedEvent>> DemoFiller::createEvents()
{
    Category categories;
    Location towns;
    const auto accounts = demoAccounts().size();
    std::vector<SavedEvent> saved;
    for (std::size_t i = 0; i < m_options.publicEvents + m_options.privateEvents; ++i) {
        const auto& category = categories.at(i % categories.count());
        // 37 and the 124 towns share no factor: every town comes before any comes twice.
        const auto& town = towns.at((i * 37) % towns.count());
        auto language = static_cast<DemoLanguage>(i % 3);
        // The variant rises by one each time all categories have had a turn. With 19 categories,
        // events 0 to 18 have variant 0, and event 19 returns to the first category with variant
        // 1.
        auto text = demoEventText(category, town, language, i / categories.count());
        bool isPrivate = i >= m_options.publicEvents;
        std::size_t owner = i % accounts;
        auto& store = client(owner);
        auto record = newEventRecord(store, EventDraft{.title = text.title, .description = text.description,
            .category = category, .place = placeIn(town, i), .isPrivate = isPrivate, .date = upcomingDate(i),
            .photo = m_photos[(i / accounts) % m_photos.size()], .capacity = std::nullopt});
        startWrite(store, record, [&saved, record, owner, isPrivate] {
            saved.push_back({record->objectId(), owner, isPrivate});
        });
    }
    if (auto done = awaitWrites("the events"); !done)
        return done.error();
    // Public before private, by owner: the shares and joins below pick from this list by
    // position, whatever order the answers came in.
    std::sort(saved.begin(), saved.end(), [](const SavedEvent& a, const SavedEvent& b) {
        // false sorts before true, which puts public events first; the id settles the order among
        // one owner's events.
        return std::tie(a.isPrivate, a.owner, a.eventId) < std::tie(b.isPrivate, b.owner, b.eventId);
    });
    return saved;
}

// Each private event with two other people, and a few public ones with a third.
base::Result<std::size_t> DemoFiller::shareEvents(const std::vector<SavedEvent>& events)
{
    const auto accounts = demoAccounts().size();
    std::size_t shares = 0;
    std::size_t publicShared = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& event = events[i];
        std::vector<std::size_t> recipients;
        // With twelve accounts, the offsets 1 to 3 and 5 reach neither the owner nor the same
        // person twice: at position 301 with owner 1, the recipients are 3 and 6. With 300 public
        // events, nine positions are multiples of 37 (0 to 296), and the counter lets the first
        // eight through.
        if (event.isPrivate)
            recipients = {(event.owner + 1 + i % 3) % accounts, (event.owner + 5) % accounts};
        else if (i % 37 == 0 && publicShared++ < sharesOfPublicEvents)
            recipients = {(event.owner + 3) % accounts};
        std::vector<std::string> recipientIds;
        // Needs every recipient's client to have a current user, so signUpEveryone() must have
        // succeeded first.
        for (auto recipient : recipients)
            recipientIds.push_back(client(recipient).currentUser()->objectId());
        shares += recipientIds.size();
        startShares(client(event.owner), event.eventId, std::move(recipientIds));
    }
    if (auto done = awaitWrites("the shares"); !done)
        return done.error();
    return shares;
}

// Up to three other people join each public event; the first recipient of a private one
// joins it.
base::Result<std::size_t> DemoFiller::joinEvents(const std::vector<SavedEvent>& events)
{
    const auto accounts = demoAccounts().size();
    std::size_t joins = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& event = events[i];
        // The private case repeats the first recipient's formula from shareEvents, with the same
        // list and positions, so the two must change together. Public offsets are 1 + 4k + i % 3,
        // for k up to 2: with twelve accounts they stay between 1 and 11 and differ, so nobody
        // joins twice or joins their own event. At position 7 with owner 0, accounts 2, 6 and 10
        // join.
        std::vector<std::size_t> joiners;
        if (event.isPrivate)
            joiners = {(event.owner + 1 + i % 3) % accounts};
        else
            for (std::size_t k = 0; k < i % 4; ++k)
                joiners.push_back((event.owner + 1 + 4 * k + i % 3) % accounts);
        for (auto joiner : joiners) {
            startWrite(client(joiner), newJoinRecord(client(joiner), event.eventId));
            ++joins;
        }
    }
    if (auto done = awaitWrites("the joins"); !done)
        return done.error();
    return joins;
}

// A place in `town` as the place search offers it: the town itself (its first
// suggestion, titled with the municipality's official name, "El Masnou" for "Masnou") or
// one of its neighbourhoods and villages ("Llefià, Badalona").
kit::PlacemarkPtr DemoFiller::placeIn(const std::string& town, std::size_t variant) const
{
    const auto& gazetteer = kit::Gazetteer::embedded();
    std::vector<kit::PlacemarkPtr> places;
    for (const auto& suggestion : gazetteer.suggestions(town)) {
        auto place = gazetteer.resolve(suggestion);
        if (!place)
            continue;
        const auto& title = (*place)->title;
        // Until the town itself is found, only a title containing its name is taken; after that,
        // only titles ending in a comma and the town's official title. Other suggestions are
        // dropped.
        if (places.empty() ? title.find(town) != std::string::npos
                           : title.ends_with(", " + places.front()->title))
            places.push_back(*place);
    }
    // Null when no suggestion fits. With three places, event 7 gets number 1, the first after the
    // town itself.
    return places.empty() ? nullptr : places[variant % places.size()];
}

void DemoFiller::startShares(store::RecordStore& sharer, std::string eventId, std::vector<std::string> recipientIds)
{
    if (recipientIds.empty())
        return;
    std::string recipient = recipientIds.back();
    recipientIds.pop_back();
    ++m_pending;
    shareEvent(sharer, eventId, recipient, sharer.currentUser()->objectId(),
        [this, &sharer, eventId, rest = std::move(recipientIds)](base::Result<void> done) {
            --m_pending;
            if (!done)
                m_refusals.push_back("sharing an event: " + done.error().message);
            // Goes on even after a refusal, which is already noted. Starting the next share within
            // this completion raises m_pending again before the loop can see zero while recipients
            // remain.
            startShares(sharer, eventId, rest);
        });
}

void DemoFiller::startWrite(store::RecordStore& on, store::RecordPtr record, std::function<void()> saved)
{
    ++m_pending;
    // Read before the record is moved into saveRecord, because the completion needs it for its
    // message.
    auto className = record->className();
    on.saveRecord(std::move(record), [this, className, saved = std::move(saved)](base::Result<void> done) {
        --m_pending;
        if (!done)
            m_refusals.push_back("saving a " + className + ": " + done.error().message);
        else if (saved)
            saved();
    });
}

base::Result<void> DemoFiller::awaitWrites(const std::string& what)
{
    if (!kit::RunLoop::main().runUntil([this] { return m_pending == 0; }, writeTimeLimit))
        return base::Error{base::ErrorCode::timedOut, "demo_timeout", "The store did not answer every write of " + what};
    // Refusals are only looked at once every write is answered, so the count covers the whole
    // stage.
    if (!m_refusals.empty())
        return base::Error{base::ErrorCode::unavailable, "demo_refused",
            "The store did not take " + std::to_string(m_refusals.size()) + " writes of " + what + "; the first, "
                + m_refusals.front()};
    return {};
}

}
