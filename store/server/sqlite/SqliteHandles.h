#pragma once

// Owners of SQLite's C handles, so that no code closes, finalizes or frees one by hand:
// each is released once, when its owner goes, and a handle that was never opened is
// never released.
//
//   SqliteConnectionHandle connection(opened);       // sqlite3_close_v2 when it goes
//   SqliteStatementHandle statement(prepared);       // sqlite3_finalize
//   SqliteText message(errorText);                   // sqlite3_free
//
// sqlite3_close_v2 lets a connection go before its statements: it closes once the last
// one is finalized.

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace store::server {

struct SqliteConnectionCloser {
    void operator()(sqlite3* connection) const;
};

struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};

struct SqliteFree {
    void operator()(char* text) const;
};

using SqliteConnectionHandle = std::unique_ptr<sqlite3, SqliteConnectionCloser>;
using SqliteStatementHandle = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;
using SqliteText = std::unique_ptr<char, SqliteFree>;

}
