#pragma once

// SqlConnection: what code holding the database lock works with (see Database::run):
// prepare statements, run plain SQL, open a transaction. It does not own the SQLite
// handle; it is valid only inside the Database::run call that handed it out.
//
//   database.run([&](SqlConnection& sql) -> kit::Result<void> {
//       SqlTransaction transaction(sql);
//       auto insert = sql.prepare("INSERT INTO thing(id) VALUES (?1)");
//       insert.bind(1, id);
//       if (auto done = insert.run(); !done) return done.error();
//       return transaction.commit();
//   });

#include "store/server/SqlStatement.h"

#include <string_view>

#include "kit/Result.h"

struct sqlite3;

namespace store::server {

class SqlConnection {
public:
    explicit SqlConnection(sqlite3* handle) : m_handle(handle) {}

    SqlStatement prepare(std::string_view sql) { return SqlStatement(m_handle, sql); }
    // Runs SQL text that carries no values from outside (schema, pragmas, BEGIN).
    kit::Result<void> execute(const char* sql);

    sqlite3* handle() const { return m_handle; }

private:
    sqlite3* m_handle;
};

}
