#pragma once

// DemoFiller: fills a store with the demo data, written as the app writes it: each demo
// account signs up with a photo on a store client of its own, configured as the app
// configures its client, and through it creates events (the new-event form's records, a
// photo each, a place found by the place search), joins other people's events (the
// detail screen's join) and shares events (the share screen's records and rights).
//
//   demo::DemoFiller filler({.configuration = builtStoreConfiguration(), .photos = folder});
//   auto summary = filler.fill();       // runs the main run loop until every write is answered
//
// Upcoming events only: their dates lie in the 90 days after today, at daytime hours. The
// same store filled twice: the second time finds the demo's first account and adds
// nothing (summary.alreadyThere). An error names the first write the store refused.
//
// Main thread only; the run loop must be kit::RunLoop::main().

#include "DemoContent.h"

#include "base/Result.h"
#include "kit/Image.h"
#include "kit/Placemark.h"
#include "store/client/RecordStore.h"
#include "store/client/StoreConfiguration.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace demo {

struct DemoSummary {
    bool alreadyThere = false;
    std::size_t accounts = 0;
    std::size_t publicEvents = 0;
    std::size_t privateEvents = 0;
    std::size_t shares = 0;
    std::size_t joins = 0;
};

class DemoFiller {
public:
    struct Options {
        store::StoreConfiguration configuration;
        std::filesystem::path photos;     // JPEG files, used in name order
        std::size_t publicEvents = 300;
        std::size_t privateEvents = 8;
    };

    explicit DemoFiller(Options options);
    ~DemoFiller();
    DemoFiller(const DemoFiller&) = delete;
    DemoFiller& operator=(const DemoFiller&) = delete;

    base::Result<DemoSummary> fill();
    // Whether the store holds no event that anyone may read (what a newcomer would see).
    base::Result<bool> storeIsEmpty();

private:
    struct SavedEvent {
        std::string eventId;
        std::size_t owner;
        bool isPrivate;
    };

    base::Result<void> loadPhotos();
    store::RecordStore& client(std::size_t account);
    base::Result<bool> demoIsThere();
    base::Result<void> signUpEveryone();
    base::Result<std::vector<SavedEvent>> createEvents();
    base::Result<std::size_t> shareEvents(const std::vector<SavedEvent>& events);
    base::Result<std::size_t> joinEvents(const std::vector<SavedEvent>& events);
    kit::PlacemarkPtr placeIn(const std::string& town, std::size_t variant) const;
    // Runs the main loop until every write started since the last call is answered.
    base::Result<void> awaitWrites(const std::string& what);
    void startWrite(store::RecordStore& on, store::RecordPtr record, std::function<void()> saved = {});
    // Shares `eventId` with each of `recipientIds` in turn, as the share screen does (a
    // private event's read grant, then the share): one event's grants one after another,
    // so that none overwrites another's.
    void startShares(store::RecordStore& sharer, std::string eventId, std::vector<std::string> recipientIds);

    Options m_options;
    std::filesystem::path m_clientFolders;
    std::vector<kit::ImagePtr> m_photos;
    std::vector<std::unique_ptr<store::RecordStore>> m_clients;
    std::size_t m_pending = 0;
    std::vector<std::string> m_refusals;
};

}
