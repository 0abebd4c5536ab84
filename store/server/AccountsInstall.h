#pragma once

// installAccounts: plugs the account side (AccountService) into the service being
// assembled: its schema steps, its routes, and the session resolver of the pipeline.
//
// Its own settings are ServiceSettings::accountOptions (flags and environment variables
// listed in AccountOptions.h); the public URL, SMTP URL and outbox folder are the
// service's own settings. A setting that cannot be used is an error, and the service
// does not start.

#include "store/server/ServiceContext.h"

#include "base/Result.h"

namespace store::server {

base::Result<void> installAccounts(ServiceContext& context);

}
