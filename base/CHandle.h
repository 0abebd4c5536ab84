#pragma once

// CHandle: a handle of a C library that its owner releases once, with `release`, when it
// goes, so that no code closes, frees or finalizes one by hand, and a handle that was
// never opened (null) is never released.
//
//   using SqliteStatementHandle = base::CHandle<sqlite3_stmt, sqlite3_finalize>;
//   SqliteStatementHandle statement(prepared);        // sqlite3_finalize when it goes

#include <memory>

namespace base {

template<auto release>
struct ReleaseWith {
    template<typename T>
    void operator()(T* handle) const
    {
        release(handle);
    }
};

template<typename T, auto release>
using CHandle = std::unique_ptr<T, ReleaseWith<release>>;

}
