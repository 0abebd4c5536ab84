#pragma once

// installAccounts: plugs the account side (AccountService) into the service being
// assembled: its schema steps, its routes, and the session resolver of the pipeline.
//
// Its own settings are ServiceSettings::accountOptions (flags and environment variables
// listed in AccountOptions.h); the public URL, SMTP URL and outbox folder are the
// service's own settings. A setting that
// cannot be used is logged and the account side is left out, so the service refuses
// every session and account route rather than run with settings nobody asked for.

#include "store/server/ServiceContext.h"

namespace store::server {

void installAccounts(ServiceContext& context);

}
