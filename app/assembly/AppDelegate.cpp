/*
 * Brings the store client into working order at launch: cache first, then configuration, then
 * default rights, and last a pause that blocks the calling thread.
 */
#include "app/assembly/AppDelegate.h"

#include "app/assembly/StoreSettings.h"

#include <thread>

AppDelegate::AppDelegate() : AppDelegate(store::RecordStore::shared(), builtStoreConfiguration()) {}

// The store is kept by reference, so it must outlive the delegate.
AppDelegate::AppDelegate(store::RecordStore& store, store::StoreConfiguration configuration)
    : m_store(store)
    , m_configuration(std::move(configuration))
{
}

bool AppDelegate::didFinishLaunching(kit::Application&, const kit::LaunchOptions&)
{
    // The cache must be on before configuring, which restores the kept login into it.
    m_store.enableLocalCache();
    m_store.configureStore(m_configuration);

    store::AccessRights defaults;
    defaults.publicRead = true;
    defaults.publicWrite = false;
    m_store.setDefaultAccess(defaults, store::GrantCurrentUser::yes);

    std::this_thread::sleep_for(launchPause);
    return true;
}
