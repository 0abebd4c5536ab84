#pragma once

// pollUntil: runs the main run loop until `condition` holds or `timeout` passes, checking
// the condition every `interval` also when nothing is posted. For conditions on the
// outside world (a file appeared, a port answers) that post nothing to the loop.
//
//   ASSERT_TRUE(testsupport::pollUntil([&] { return smtp.messages().size() == 1; }, 10s));

#include <chrono>
#include <functional>

namespace testsupport {

bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
    std::chrono::milliseconds interval = std::chrono::milliseconds(20));

}
