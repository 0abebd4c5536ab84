#pragma once

// CompletionProbe: records how often, and on which thread, a store completion was called,
// and what it delivered. The test then runs the main loop until it has been called and
// checks that it was called exactly once, on the main thread.
//
//   CompletionProbe<base::Result<void>> saved;
//   client.saveRecord(record, saved.completion());
//   ASSERT_TRUE(saved.wait());
//   EXPECT_TRUE(saved.result());

#include "base/Result.h"
#include "kit/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

template<typename ResultType>
class CompletionProbe {
public:
    struct Record {
        std::atomic<int> calls{0};
        std::atomic<int> offMainThread{0};
        std::optional<ResultType> result;
    };

    std::function<void(ResultType)> completion()
    {
        return [record = m_record](ResultType result) {
            if (!kit::RunLoop::main().isMainThread())
                ++record->offMainThread;
            ++record->calls;
            record->result.emplace(std::move(result));
        };
    }

    // Runs the main loop until the first call, then a moment longer to catch a second.
    bool wait(std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        bool called = kit::RunLoop::main().runUntil([this] { return m_record->calls > 0; }, timeout);
        kit::RunLoop::main().runPending();
        return called;
    }

    int calls() const { return m_record->calls; }
    bool calledOnceOnMainThread() const { return m_record->calls == 1 && m_record->offMainThread == 0; }
    const ResultType& result() const { return *m_record->result; }

private:
    std::shared_ptr<Record> m_record = std::make_shared<Record>();
};
