#pragma once

// The benchmarks of events_bench; each prints its figures beside its baseline.

namespace eventsbench {

void benchMyEvents();
void benchUsersList();

}
