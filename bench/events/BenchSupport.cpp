/*
 * Prepares store clients, accounts and photos for the benchmarks, and turns samples and kernel
 * counters into figures. Store calls answer through callbacks, so signUp starts its request and
 * then lets runUntil turn the main loop until the callback has set a flag. A failed sign-up or an
 * expired wait ends the process, so callers need no error path of their own.
 */
#include "BenchSupport.h"

#include "backend/Schema.h"
#include "support/StoreClientFixture.h"

#include "kit/Image.h"
#include "kit/RunLoop.h"

#include "store/client/UserAccount.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace eventsbench {

testsupport::StoreServer::Options storeOptions()
{
    testsupport::StoreServer::Options options;
    // The users list signs up hundreds of accounts from one address, past the service's
    // default sign-up limit for one address.
    options.arguments = {"--password-strength", "minimum", "--signups-per-address", "100000"};
    return options;
}

std::unique_ptr<store::RecordStore> makeClient(const testsupport::StoreServer& server, const std::filesystem::path& folder)
{
    auto client = std::make_unique<store::RecordStore>();
    auto configuration = StoreClientFixture::configurationFor(server, folder);
    configuration.timeout = std::chrono::seconds(60);
    client->configureStore(configuration);
    store::AccessRights defaults;
    defaults.publicRead = true;
    client->setDefaultAccess(defaults, store::GrantCurrentUser::yes);
    return client;
}

void runUntil(const std::function<bool()>& done, const char* what)
{
    if (kit::RunLoop::main().runUntil(done, std::chrono::seconds(120)))
        return;
    std::fprintf(stderr, "events_bench: gave up waiting for %s\n", what);
    std::exit(1);
}

store::StoredFile::Bytes photoJpeg(int width, int height, double quality, int seed)
{
    std::vector<std::uint8_t> rgba;
    // Four bytes per pixel; widening the width first makes the whole product a size_t.
    rgba.reserve(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red rises across the picture and green down it, each shifted by the seed and wrapped
            // at 256. With width 320, x 160 and seed 1, red is 127 + 13 = 140.
            rgba.push_back(std::uint8_t((x * 255 / width + seed * 13) % 256));
            rgba.push_back(std::uint8_t((y * 255 / height + seed * 29) % 256));
            rgba.push_back(std::uint8_t((x * y / 7 + seed) % 256));
            rgba.push_back(255);
        }
    }
    auto jpeg = kit::Image(width, height, std::move(rgba)).jpegData(quality);
    // A failed encoding gives empty bytes, which signUp takes as no photo.
    return jpeg ? *jpeg : store::StoredFile::Bytes{};
}

store::UserAccountPtr signUp(store::RecordStore& client, const std::string& username, const std::string& name,
                             store::StoredFile::Bytes photo)
{
    auto account = std::make_shared<store::UserAccount>();
    account->setUsername(username);
    account->setPassword("bench password " + username);
    account->setEmail(username + "@example.org");
    account->setField(schema::key::name, store::FieldValue(name));
    account->setField(schema::key::surname, store::FieldValue(std::string("Bench")));
    if (!photo.empty())
        account->setField(schema::key::image, store::makeStoredFile(schema::imageFileName, std::move(photo)));
    bool done = false;
    // The callback refers to the local flag, which works because this function does not return
    // before the answer has come.
    client.signUp(account, [&](base::Result<void> answer) {
        if (!answer) {
            std::fprintf(stderr, "events_bench: sign-up failed: %s\n", answer.error().message.c_str());
            std::exit(1);
        }
        done = true;
    });
    runUntil([&] { return done; }, "a sign-up");
    return account;
}

Percentiles percentiles(std::vector<double> microseconds)
{
    if (microseconds.empty())
        return {};
    std::sort(microseconds.begin(), microseconds.end());
    auto at = [&](double fraction) {
        // Picks the nearest actual sample, without interpolating. For 30 samples, p50 gives 14.5 +
        // 0.5, index 15, and p99 gives 28.71 + 0.5, cut to index 29, the largest.
        std::size_t index = std::min(microseconds.size() - 1, std::size_t(fraction * double(microseconds.size() - 1) + 0.5));
        return microseconds[index];
    };
    return {at(0.50), at(0.99)};
}

double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

namespace {

// A "VmRSS:  1234 kB" line of /proc/self/status, in bytes.
std::uint64_t statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The name must start the line and be followed by the colon, so a longer field name with
        // the same beginning does not match.
        if (line.rfind(field + ":", 0) != 0)
            continue;
        std::istringstream values(line.substr(field.size() + 1));
        std::uint64_t kilobytes = 0;
        values >> kilobytes;
        return kilobytes * 1024;
    }
    // Zero also stands for a field that was not found or a file that could not be opened.
    return 0;
}

}

std::uint64_t residentBytes() { return statusBytes("VmRSS"); }
std::uint64_t peakResidentBytes() { return statusBytes("VmHWM"); }

bool resetPeakMemory()
{
    // Writing 5 to clear_refs resets the high-water mark to the current resident size.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // The stream buffers the digit, so the kernel's refusal would show only on flushing; without
    // this the result below could report success too early.
    clear.flush();
    return bool(clear);
}

}
