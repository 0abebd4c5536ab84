#pragma once

// What the two benchmarks of the list screens share: a store to measure against, people
// and records written through the store client as the app writes them, percentiles, and
// the process's memory as the kernel counts it.

#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include "store/client/RecordStore.h"
#include "store/client/StoredFile.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eventsbench {

using Clock = std::chrono::steady_clock;

// A zelvio-store with the cheapest password hashing, so that setting up many accounts
// does not dominate the run (the measured paths never hash a password).
testsupport::StoreServer::Options storeOptions();

// A client of `server` keeping its data in `folder`, with the rights the app installs.
std::unique_ptr<store::RecordStore> makeClient(const testsupport::StoreServer& server, const std::filesystem::path& folder);

// Runs the main loop until `done` holds; exits the process with a message after 120 s.
void runUntil(const std::function<bool()>& done, const char* what);

// A photo-like JPEG (gradients) of `width` x `height` at `quality`; `seed` varies it.
store::StoredFile::Bytes photoJpeg(int width, int height, double quality, int seed);

// Signs up `username` on `client` (it becomes its current user), with a photo when given.
store::UserAccountPtr signUp(store::RecordStore& client, const std::string& username, const std::string& name,
                             store::StoredFile::Bytes photo = {});

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
};
Percentiles percentiles(std::vector<double> microseconds);
double microsecondsSince(Clock::time_point start);

// Resident memory now and its high-water mark since the last resetPeakMemory(), in bytes.
std::uint64_t residentBytes();
std::uint64_t peakResidentBytes();
// Whether the kernel let the peak be reset (otherwise the peak is the process's own).
bool resetPeakMemory();

}
