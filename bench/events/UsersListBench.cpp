// The users list with 1,000 accounts with photos: the process's peak memory while the
// list loads every account and every photo, against the photos' stored bytes (what the
// store holds and sends for them), and against what the photos would take decoded at
// full size.

#include "BenchSupport.h"
#include "Benches.h"

#include "app/assembly/Navigation.h"
#include "backend/RecordConversion.h"
#include "events/mine/UsersViewController.h"

#include "kit/Application.h"
#include "kit/NavigationController.h"
#include "kit/Window.h"

#include <algorithm>
#include <cstdio>

namespace eventsbench {

namespace {

constexpr int accounts = 1000;
constexpr int photoWidth = 640;
constexpr int photoHeight = 480;
// Person i gets photo i % 25, so only 25 JPEGs are encoded and each is uploaded by 40 of the 1,000
// accounts.
constexpr int photoVariants = 25;
constexpr int signUpsAtOnce = 4;

// Signs up `accounts` people with photos (at the sign-up form's quality), a batch at a
// time, each on a client of its own; returns the photos' stored bytes. The first comes
// alone: the store turned bursts of first writes of the account fields away.
std::uint64_t signUpEveryone(const testsupport::StoreServer& server)
{
    std::vector<store::StoredFile::Bytes> photos;
    for (int variant = 0; variant < photoVariants; ++variant)
        photos.push_back(photoJpeg(photoWidth, photoHeight, 0.0, variant));
    // Counts a photo once for each account that uploads it, not once for each variant, to match
    // the number of pictures the list loads.
    std::uint64_t storedBytes = 0;
    // The batch size is worked out after first has moved on, so it never runs past the last
    // account: one sign-up at 0, then fours from 1 to 993, then the last three from 997.
    for (int first = 0, batch = 1; first < accounts; first += batch, batch = std::min(signUpsAtOnce, accounts - first)) {
        // Declared before the clients so that each folder outlives the client keeping its data
        // there; locals are destroyed in reverse order.
        std::vector<std::unique_ptr<testsupport::TemporaryFolder>> folders;
        std::vector<std::unique_ptr<store::RecordStore>> clients;
        int done = 0;
        for (int i = first; i < first + batch; ++i) {
            folders.push_back(std::make_unique<testsupport::TemporaryFolder>());
            clients.push_back(makeClient(server, folders.back()->path()));
            const auto& photo = photos[std::size_t(i % photoVariants)];
            storedBytes += photo.size();
            auto account = std::make_shared<store::UserAccount>();
            account->setUsername("person" + std::to_string(i));
            account->setPassword("bench password " + std::to_string(i));
            account->setEmail("person" + std::to_string(i) + "@example.org");
            // Starting at 100000 gives every name six digits, so sorting the names as text gives
            // the same order as sorting by number.
            account->setField("name", store::FieldValue("Person " + std::to_string(100000 + i)));
            account->setField("surname", store::FieldValue(std::string("Bench")));
            account->setField("image", store::makeStoredFile("image.jpg", photo));
            clients.back()->signUp(account, [&](base::Result<void> answer) {
                if (!answer) {
                    std::fprintf(stderr, "events_bench: sign-up failed: %s\n", answer.error().message.c_str());
                    std::exit(1);
                }
                ++done;
            });
        }
        // The callbacks hold done by reference, so this pass of the loop must not end before every
        // one of them has answered.
        runUntil([&] { return done == batch; }, "a batch of sign-ups");
    }
    return storedBytes;
}

}

void benchUsersList()
{
    testsupport::StoreServer server(storeOptions());
    std::uint64_t storedBytes = signUpEveryone(server);
    testsupport::TemporaryFolder viewerFolder;
    auto viewer = makeClient(server, viewerFolder.path());
    auto me = signUp(*viewer, "viewer", "Viewer");
    auto event = Event::make("noEvent", "Castells", "", nullptr, me->objectId(), {}, "Community", std::nullopt,
                             std::nullopt, std::nullopt);

    // Read after the set-up, so that memory still resident from the sign-ups is subtracted from
    // the growth.
    std::uint64_t before = residentBytes();
    bool peakReset = resetPeakMemory();
    auto start = Clock::now();
    auto screen = makeUsersScreen(*viewer);
    screen->event = event;
    auto& window = kit::Application::shared().window();
    window.setRootViewController(std::make_shared<kit::NavigationController>(screen));
    window.makeKeyAndVisible();
    // tableView is tested first because it may still be null while the loop turns. The count must
    // match exactly: with the viewer there are 1,001 accounts, so a list showing all of them would
    // not end this wait, and runUntil would stop the process.
    runUntil([&] { return screen->tableView && screen->tableView->numberOfRows(0) == accounts; }, "every account");
    double listed = microsecondsSince(start);
    runUntil([&] {
        const auto& users = screen->users();
        return std::all_of(users.begin(), users.end(), [](const UserPtr& user) { return user->image() != nullptr; });
    }, "every photo");
    // Runs from the same start as listed, so it includes the time the rows took.
    double photographed = microsecondsSince(start);
    // Laid out before the peak is read, so that the memory this takes is counted too.
    screen->tableView->layoutIfNeeded();
    std::uint64_t peak = peakResidentBytes();

    // Adds up the pixel buffers the users really hold, to set beside the full-size figure below.
    std::uint64_t held = 0;
    for (const auto& user : screen->users())
        held += user->image()->rgba().size();
    // Four bytes a pixel: 1000 x 640 x 480 x 4 is 1,228,800,000 bytes, printed as 1171.9 MB. The
    // cast comes first so that the whole product is 64-bit; twice as many accounts would overflow
    // an int.
    std::uint64_t fullSize = std::uint64_t(accounts) * photoWidth * photoHeight * 4;
    // The values are unsigned, so a peak below the starting figure must give 0 rather than wrap to
    // a huge growth.
    std::uint64_t growth = peak > before ? peak - before : 0;
    kit::Application::shared().reset();

    auto megabytes = [](std::uint64_t bytes) { return double(bytes) / (1024.0 * 1024.0); };
    std::printf("\nUsers list, %d accounts with %dx%d photos: peak memory while loading vs the photos' stored bytes\n",
                accounts, photoWidth, photoHeight);
    std::printf("  photos' stored bytes (baseline)      %9.1f MB\n", megabytes(storedBytes));
    std::printf("  peak memory growth while loading     %9.1f MB%s\n", megabytes(growth),
                peakReset ? "" : " (the peak could not be reset: it counts the set-up too)");
    std::printf("  pictures held decoded (to cover %.0fx%.0f) %6.1f MB\n", userPhotoSize.width, userPhotoSize.height,
                megabytes(held));
    std::printf("  the same decoded at full size        %9.1f MB (not held)\n", megabytes(fullSize));
    // The times are in microseconds, hence the division by 1000. The ratio uses the growth, not
    // the whole peak, so the memory resident before loading does not count against the list.
    std::printf("  ratio peak / stored bytes %.1fx; rows in %.0f ms, every photo in %.0f ms\n",
                double(growth) / double(storedBytes), listed / 1000, photographed / 1000);
}

}
