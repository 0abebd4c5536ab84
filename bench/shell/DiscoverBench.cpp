// The search road, measured on Qt's offscreen platform against a real zelvio-store.
//
// 1. Find to list: from the tap on "Find" to the result list drawn with every visible
//    row's text, for a search answered with a full page of public hits (the store's
//    default of 100; the search sets no limit), against the same query's answer time
//    alone through the store client, in the same run, alternating. Prints p50 and p99 of
//    both and the ratio (target: at most 1.5x).
// 2. Memory: a result list of 100 hits whose pictures have all arrived, each a
//    12-megapixel photo stored as the new-event form stores it (JPEG at quality 0.0),
//    every row drawn (the list scrolled through) and one detail opened. Prints the peak
//    resident memory of the process against the pictures' stored bytes (target: at most
//    the stored bytes plus 200 MB). Run in a child process of its own, so that the peak is
//    the list's; the photos are made and stored by another child.
//
//   discover_bench [rounds]

#include "app/assembly/Navigation.h"
#include "backend/Schema.h"
#include "events/discover/EventDetailViewController.h"
#include "events/discover/MainViewController.h"
#include "events/discover/ResultTableViewCell.h"
#include "events/discover/ResultTableViewController.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include "shell/Canvas.h"
#include "shell/Scene.h"

#include "kit/Application.h"
#include "kit/Button.h"
#include "kit/Image.h"
#include "kit/Label.h"
#include "kit/NavigationController.h"
#include "kit/RunLoop.h"
#include "kit/UserDriver.h"
#include "kit/Window.h"

#include "store/client/RecordStore.h"
#include "store/client/StoredFile.h"
#include "store/client/UserAccount.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int photoWidth = 4032;
constexpr int photoHeight = 3024;
constexpr int pageOfHits = 100;

long peakRssKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

template<typename ResultType, typename Start>
ResultType await(Start start)
{
    std::optional<ResultType> answer;
    start([&](ResultType result) { answer = std::move(result); });
    if (!kit::RunLoop::main().runUntil([&] { return answer.has_value(); }, 120s))
        return base::Error{base::ErrorCode::timedOut, "bench_no_answer", "no answer"};
    return std::move(*answer);
}

void fail(const std::string& what)
{
    std::fprintf(stderr, "discover_bench: %s\n", what.c_str());
    std::exit(1);
}

void configure(store::RecordStore& client, const std::string& serverUrl, const std::filesystem::path& folder)
{
    store::StoreConfiguration configuration;
    configuration.applicationIdentifier = testsupport::StoreServer::applicationId;
    configuration.clientKey = testsupport::StoreServer::clientKey;
    configuration.serverUrl = serverUrl + "/";
    configuration.dataFolder = folder;
    configuration.timeout = 120s;
    client.configureStore(configuration);
    store::AccessRights defaults;
    defaults.publicRead = true;
    client.setDefaultAccess(defaults, store::GrantCurrentUser::yes);
}

void signUp(store::RecordStore& client, const std::string& username)
{
    auto account = std::make_shared<store::UserAccount>();
    account->setUsername(username);
    account->setPassword("correct horse " + username);
    account->setEmail(username + "@example.org");
    auto done = await<base::Result<void>>([&](auto completion) { client.signUp(account, completion); });
    if (!done)
        fail("sign-up: " + done.error().message);
}

// A photo-like picture: gradients and sensor-like noise, different for every `seed`.
kit::ImagePtr photo(int width, int height, unsigned seed)
{
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    std::uint32_t state = 2463534242u ^ seed * 2654435761u;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = &rgba[std::size_t(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            int noise = int(state % 25) - 12;
            row[x * 4 + 0] = std::uint8_t(std::clamp(255 * x / width + noise, 0, 255));
            row[x * 4 + 1] = std::uint8_t(std::clamp(255 * y / height + noise, 0, 255));
            row[x * 4 + 2] = std::uint8_t(std::clamp(int((x + y + seed * 37) % 256) + noise, 0, 255));
            row[x * 4 + 3] = 255;
        }
    }
    return std::make_shared<const kit::Image>(width, height, std::move(rgba));
}

// Saves an Event with the keys of the new-event form, in its order; returns the photo's bytes.
std::size_t saveEvent(store::RecordStore& client, int index, const std::vector<std::uint8_t>& jpeg)
{
    auto record = client.newRecord(schema::eventClass);
    record->setField(schema::key::userId, store::FieldValue(client.currentUser()->objectId()));
    record->setField(schema::key::title, store::FieldValue("Event number " + std::to_string(index)));
    record->setField(schema::key::description, store::FieldValue(std::string("A public event")));
    record->setField(schema::key::category, store::FieldValue(std::string("Music")));
    record->setField(schema::key::location, store::FieldValue("Carrer Major " + std::to_string(index) + ", Lleida"));
    record->setField(schema::key::latitude, store::FieldValue(41.6148));
    record->setField(schema::key::longitude, store::FieldValue(0.6267));
    record->setField(schema::key::isPrivate, store::FieldValue(false));
    auto when = std::chrono::system_clock::now() + std::chrono::hours(24 + index);
    record->setField(schema::key::date, store::FieldValue(std::chrono::time_point_cast<store::Date::duration>(when)));
    record->setField(schema::key::image, std::make_shared<store::StoredFile>(schema::imageFileName, jpeg));
    auto saved = await<base::Result<void>>([&](auto completion) { client.saveRecord(record, completion); });
    if (!saved)
        fail("saving an event: " + saved.error().message);
    return jpeg.size();
}

// Child: stores `count` events, each with its own photo of width x height; prints the
// photos' total bytes.
int storeEventsChild(const std::string& serverUrl, int count, int width, int height)
{
    testsupport::TemporaryFolder folder;
    store::RecordStore client;
    configure(client, serverUrl, folder.path());
    signUp(client, "photographer");
    std::size_t stored = 0;
    for (int i = 0; i < count; ++i) {
        auto jpeg = photo(width, height, unsigned(i))->jpegData(0.0);
        if (!jpeg)
            fail("encoding: " + jpeg.error().message);
        stored += saveEvent(client, i, *jpeg);
    }
    std::printf("%zu\n", stored);
    return 0;
}

std::size_t runStoreEventsChild(const char* self, const std::string& serverUrl, int count, int width, int height)
{
    std::string command = std::string("'") + self + "' --store-events " + serverUrl + " " + std::to_string(count) + " "
        + std::to_string(width) + " " + std::to_string(height);
    std::size_t stored = 0;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%zu", &stored) != 1)
            stored = 0;
        if (pclose(pipe) != 0)
            stored = 0;
    }
    if (stored == 0)
        fail("storing the events failed");
    return stored;
}

// The app's search form on an offscreen canvas, logged in as a searcher of its own.
struct SearchRoad {
    explicit SearchRoad(const std::string& serverUrl)
    {
        kit::Application::shared().reset();
        configure(client, serverUrl, folder.path());
        signUp(client, "searcher");
        search = makeMainScreen(client);
        navigation = std::make_shared<kit::NavigationController>(search);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        canvas.resize(375, 667);
        canvas.renderImage();
    }
    ~SearchRoad() { kit::Application::shared().reset(); }

    // Taps Find; answers the result list once it is on screen, drawn with its rows' texts.
    ResultTableViewController& findAndDraw()
    {
        auto* find = dynamic_cast<kit::Button*>(search->view().viewWithIdentifier("findButton"));
        if (!find || !user.tap(*find))
            fail("the Find button could not be tapped");
        ResultTableViewController* result = nullptr;
        if (!kit::RunLoop::main().runUntil([&] {
                result = dynamic_cast<ResultTableViewController*>(user.visibleScreen());
                return result != nullptr;
            }, 120s))
            fail("the result list never opened");
        canvas.renderImage();
        checkRowsDrawn(*result);
        return *result;
    }

    static void checkRowsDrawn(ResultTableViewController& result)
    {
        auto cells = result.tableView().visibleCells();
        if (cells.empty() && !result.events.empty())
            fail("no rows drawn");
        auto rows = result.tableView().indexPathsForVisibleRows();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            auto& cell = static_cast<ResultTableViewCell&>(*cells[i]);
            if (cell.titleLabel->text() != result.events[std::size_t(rows[i].row)]->title() || cell.dateLabel->text().empty())
                fail("a row was drawn without its text");
        }
    }

    void waitForPictures(ResultTableViewController& result)
    {
        auto arrived = [&] {
            return std::all_of(result.events.begin(), result.events.end(), [](const EventPtr& e) { return e->image() != nullptr; });
        };
        if (!kit::RunLoop::main().runUntil(arrived, 300s))
            fail("the pictures never arrived");
    }

    void back()
    {
        if (!user.tapBack())
            fail("no way back to the search form");
        canvas.renderImage();
    }

    testsupport::TemporaryFolder folder;
    store::RecordStore client;
    kit::Window& window = kit::Application::shared().window();
    std::shared_ptr<MainViewController> search;
    std::shared_ptr<kit::NavigationController> navigation;
    kit::UserDriver user;
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
};

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return 0;
    auto index = std::size_t(std::min(values.size() - 1.0, fraction * double(values.size())));
    return values[index];
}

double millisecondsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

void findToListSection(const char* self, const std::string& serverUrl, int rounds)
{
    // More public hits than one page, so the answer is a full page.
    runStoreEventsChild(self, serverUrl, pageOfHits + 20, 320, 240);
    SearchRoad road(serverUrl);
    auto query = store::RecordQuery(schema::eventClass).equals(schema::key::isPrivate, false).ascendingBy(schema::key::date);
    std::vector<double> screenMs, queryMs;
    auto timeQuery = [&] {
        auto start = Clock::now();
        auto found = await<base::Result<std::vector<store::RecordPtr>>>(
            [&](auto completion) { road.client.findRecords(query, completion); });
        queryMs.push_back(millisecondsSince(start));
        if (!found || found->size() != std::size_t(pageOfHits))
            fail("the query did not answer a full page");
    };
    auto timeScreen = [&] {
        auto start = Clock::now();
        auto& result = road.findAndDraw();
        screenMs.push_back(millisecondsSince(start));
        if (result.events.size() != std::size_t(pageOfHits))
            fail("the list does not hold a full page");
        // The pictures' loads of this search end before the next round starts.
        road.waitForPictures(result);
        road.back();
    };
    timeScreen();   // warm-up: fonts, connections, the store's caches
    timeQuery();
    screenMs.clear(), queryMs.clear();
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0)
            timeQuery(), timeScreen();
        else
            timeScreen(), timeQuery();
    }
    double screen50 = percentile(screenMs, 0.5), query50 = percentile(queryMs, 0.5);
    double screen99 = percentile(screenMs, 0.99), query99 = percentile(queryMs, 0.99);
    std::printf("find to list drawn, %d hits, %d rounds:\n", pageOfHits, rounds);
    std::printf("  the same query alone through the client  p50 %7.2f ms  p99 %7.2f ms\n", query50, query99);
    std::printf("  tap on Find to the list drawn            p50 %7.2f ms  p99 %7.2f ms\n", screen50, screen99);
    std::printf("  ratio p50 %.2fx  p99 %.2fx (target <= 1.5x)\n", screen50 / query50, screen99 / query99);
}

// Child: the list of 100 photos' hits, all pictures in, every row drawn, one detail shown;
// prints the peak resident memory and the pixels the events hold.
int memoryChild(const std::string& serverUrl)
{
    SearchRoad road(serverUrl);
    auto& result = road.findAndDraw();
    road.waitForPictures(result);
    if (!road.user.pullToRefresh(result.tableView()))
        fail("the list could not be pulled");
    kit::TableView& table = result.tableView();
    for (int row = 0; row < int(result.events.size()); row += 5) {
        table.scrollToRow({0, row});
        road.canvas.renderImage();
    }
    table.scrollTo({0, 0});
    road.canvas.renderImage();
    if (!road.user.selectRow(table, {0, 0}))
        fail("the first row could not be opened");
    road.canvas.renderImage();
    std::size_t pixelBytes = 0;
    for (const auto& event : result.events)
        pixelBytes += event->image()->rgba().size();
    std::printf("%ld %zu %zu\n", peakRssKb(), pixelBytes, result.events.size());
    return 0;
}

void memorySection(const char* self, const std::string& serverUrl)
{
    std::printf("memory of a list of %d hits with %d x %d photos stored at JPEG quality 0.0:\n", pageOfHits, photoWidth,
                photoHeight);
    std::size_t stored = runStoreEventsChild(self, serverUrl, pageOfHits, photoWidth, photoHeight);
    std::string command = std::string("'") + self + "' --memory " + serverUrl;
    long peakKb = -1;
    std::size_t pixelBytes = 0, hits = 0;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%ld %zu %zu", &peakKb, &pixelBytes, &hits) != 3)
            peakKb = -1;
        pclose(pipe);
    }
    if (peakKb < 0 || hits != std::size_t(pageOfHits))
        fail("the memory run failed");
    double storedMb = double(stored) / (1024 * 1024), peakMb = double(peakKb) / 1024;
    double fullMb = double(pageOfHits) * photoWidth * photoHeight * 4 / (1024 * 1024);
    std::printf("  the pictures' stored bytes               %8.1f MB\n", storedMb);
    std::printf("  peak resident memory of the list         %8.1f MB (%.2fx the stored bytes; stored + %.1f MB)\n", peakMb,
                peakMb / storedMb, peakMb - storedMb);
    std::printf("  target: at most stored + 200 MB          %8.1f MB\n", storedMb + 200);
    std::printf("  pixels the events hold                   %8.1f MB (at full size they would take %.1f MB)\n",
                double(pixelBytes) / (1024 * 1024), fullMb);
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 6 && std::strcmp(argv[1], "--store-events") == 0)
        return storeEventsChild(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    QApplication qt(argc, argv);
    kit::RunLoop::main().adoptCurrentThread();
    if (argc >= 3 && std::strcmp(argv[1], "--memory") == 0)
        return memoryChild(argv[2]);
    int rounds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 25;
    {
        testsupport::StoreServer server;
        findToListSection(argv[0], server.baseUrl(), rounds);
    }
    {
        testsupport::StoreServer server;
        memorySection(argv[0], server.baseUrl());
    }
    return 0;
}
