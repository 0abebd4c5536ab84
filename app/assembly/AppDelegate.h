#pragma once

// AppDelegate: prepares the store client when launching has finished, so that every
// screen can use it, and sets the rights that every record created later carries.
//
// In order: the client's on-device cache is switched on; the client is configured from
// the three build settings (it restores the login of the previous run, if any); the
// default rights are installed (readable by everyone, writable by no one but the user
// logged in when the record is created); then the launching thread pauses one second, so
// that the launch image stays up that much longer. It always answers true, whatever the
// launch options.

#include "kit/ApplicationDelegate.h"
#include "store/client/RecordStore.h"
#include "store/client/StoreConfiguration.h"

#include <chrono>

class AppDelegate : public kit::ApplicationDelegate {
public:
    // The pause after configuring; the app uses one second.
    static constexpr std::chrono::seconds launchPause{1};

    AppDelegate();
    // For tests: a store client and a configuration of their own.
    AppDelegate(store::RecordStore& store, store::StoreConfiguration configuration);

    bool didFinishLaunching(kit::Application& application, const kit::LaunchOptions& options) override;

private:
    store::RecordStore& m_store;
    store::StoreConfiguration m_configuration;
};
