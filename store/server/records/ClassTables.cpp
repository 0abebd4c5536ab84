/*
 * Creates and widens a table per class to fit its records' fields, and caches the table shapes in
 * m_shapes. A query goes through shapeFor(), which reads the catalogue again when the cached shape
 * lacks a field. A write calls ensure() inside its transaction; that collects the new shapes in
 * ClassAdditions, and publish() puts them in the cache after the commit, because a rollback could
 * still undo them before. m_mutex guards the cache and is not held while SQL runs.
 * createDeclared() and remakeIndexes() change the database alone and leave the cache as it is.
 */
#include "store/server/records/ClassTables.h"

#include <algorithm>
#include <vector>

namespace store::server {

namespace {

bool isDeclared(const std::string& className)
{
    return declaredShapes().count(className) > 0;
}

// Reads the kind from the part before the first underscore, so "date_my_day" gives date. Shortened
// names work too, as long as the start they keep includes the prefix; the 30 bytes kept at a limit
// of 63 do.
std::optional<ValueKind> kindOfColumn(std::string_view column)
{
    auto prefix = column.substr(0, column.find('_'));
    for (auto kind : {ValueKind::text, ValueKind::number, ValueKind::boolean, ValueKind::date, ValueKind::file})
        if (prefix == kindName(kind))
            return kind;
    return std::nullopt;
}

base::Result<void> createTable(SqlSession& sql, const RecordDialect& dialect, const std::string& className)
{
    std::string integer = dialect.words().types.integer;
    // IF NOT EXISTS lets createDeclared() run again over existing tables; the columns of such a
    // table stay as they are.
    return sql.execute("CREATE TABLE IF NOT EXISTS " + sqlName(dialect.naming().table(className)) + " (id " + integer
        + " PRIMARY KEY REFERENCES record(id) ON DELETE CASCADE, created_at " + integer + " NOT NULL)");
}

// A column's own index, (column, created_at), for a class the app does not declare;
// `column` as the engine names it.
base::Result<void> createColumnIndex(SqlSession& sql, const RecordDialect& dialect, const std::string& className,
    const std::string& column, ValueKind kind)
{
    // The column name may be shortened already, and the index name built from it is shortened
    // again as a whole. remakeIndexes() starts from the same column name and so arrives at the
    // same index name.
    auto naming = dialect.naming();
    return sql.execute("CREATE INDEX " + sqlName(naming.index(className, column)) + " ON "
        + sqlName(naming.table(className)) + " (" + dialect.indexKey(sqlName(column), kind) + ", created_at)");
}

// A column with, for a class the app does not declare, an index of its own: a declared
// class has the indexes its queries need and no others, since every index is written on
// every create, and the app never filters on its other fields.
base::Result<void> addColumn(SqlSession& sql, const RecordDialect& dialect, const std::string& className,
    const std::string& column, ValueKind kind)
{
    auto table = dialect.naming().table(className);
    if (auto done = sql.execute("ALTER TABLE " + sqlName(table) + " ADD COLUMN " + sqlName(column) + " "
            + dialect.columnType(kind));
        !done)
        return done;
    if (isDeclared(className))
        return {};
    return createColumnIndex(sql, dialect, className, column, kind);
}

// The name follows from the columns and their order alone. If an index in the layout changes its
// columns, createDeclared() makes one under the new name and does not drop the one under the old.
std::string declaredIndexName(const TableNaming& naming, const std::string& className, const DeclaredIndex& index)
{
    std::string name = "by";
    for (const auto& [key, kind] : index.columns)
        name += "_" + columnName(key, kind);
    return naming.index(className, name);
}

base::Result<void> createIndex(SqlSession& sql, const RecordDialect& dialect, const std::string& className,
    const DeclaredIndex& index)
{
    auto naming = dialect.naming();
    std::string keys;
    // The comma left after the last key is wanted, because created_at follows: (text_category,
    // text_location, created_at).
    for (const auto& [key, kind] : index.columns)
        keys += dialect.indexKey(sqlName(naming.column(key, kind)), kind) + ", ";
    return sql.execute("CREATE INDEX " + sqlName(declaredIndexName(naming, className, index)) + " ON "
        + sqlName(naming.table(className)) + " (" + keys + "created_at)");
}

// Whether any key the query filters or orders by has no column the shape knows.
bool namesUnknownField(const ClassShape& shape, const QueryDescription& query)
{
    for (const auto& constraint : query.constraints) {
        // objectId has no column in a class table, so testing it would cause a reload for each
        // query that uses it.
        if (constraint.key == "objectId")
            continue;
        // An "in" constraint has its operands in values, so its single value is left out here. The
        // kind counts as well as the key: comparing a text-only field with a number is an unknown
        // field.
        if (constraint.op != ConstraintOp::in && !shape.hasColumn(constraint.key, kindOf(constraint.value)))
            return true;
        for (const auto& value : constraint.values)
            if (!shape.hasColumn(constraint.key, kindOf(value)))
                return true;
    }
    // An order key has no value to take a kind from, so a column of any kind will do.
    for (const auto& key : query.order)
        if (key != "objectId" && key != "createdAt" && key != "updatedAt" && shape.kindsOf(key).empty())
            return true;
    return false;
}

}

base::Result<void> ClassTables::createDeclared(SqlSession& sql, const RecordDialect& dialect)
{
    for (const auto& declared : declaredLayout()) {
        const auto& className = declared.className;
        if (auto done = createTable(sql, dialect, className); !done)
            return done;
        // createTable() has just succeeded in this session, so the optional inside the result is
        // filled and is used below without a test.
        auto shape = readShape(sql, dialect, className);
        if (!shape)
            return shape.error();
        // Declared names are whole, so each is shortened for the look-up and for the new column,
        // while the kind is read from the whole name.
        for (const auto& column : declaredShapes().at(className).columns)
            if (!(*shape)->columns.count(dialect.naming().identifier(column)))
                if (auto done = addColumn(sql, dialect, className, dialect.naming().identifier(column), *kindOfColumn(column));
                    !done)
                    return done;
        // Only what is missing: making an index that exists would still wait for the
        // writes of the table on some engines.
        for (const auto& index : declared.indexes) {
            auto exists = hasRow(sql, dialect.words().indexExists, {declaredIndexName(dialect.naming(), className, index)});
            if (!exists)
                return exists.error();
            if (!*exists)
                if (auto done = createIndex(sql, dialect, className, index); !done)
                    return done;
        }
        for (const auto& key : declared.searchKeys) {
            if ((*shape)->searchKeys.count(key))
                continue;
            if (auto done = dialect.createSearch(sql, className, key); !done)
                return done;
            // This row is what readShape() reports as a search key, so a later run skips
            // createSearch() for it. It is written only once the search has been made.
            if (auto done = sql.run("INSERT INTO class_search(class, key) VALUES (?, ?)", {className, key}); !done)
                return done.error();
        }
    }
    return {};
}

base::Result<void> ClassTables::remakeIndexes(SqlSession& sql, const RecordDialect& dialect, const std::string& className)
{
    // Each index is dropped before it is made, since the new one takes the same name and CREATE
    // INDEX would fail on a name in use.
    auto drop = [&](const std::string& index) { return sql.execute("DROP INDEX IF EXISTS " + sqlName(index)); };
    for (const auto& declared : declaredLayout()) {
        if (declared.className != className)
            continue;
        for (const auto& index : declared.indexes) {
            if (auto done = drop(declaredIndexName(dialect.naming(), className, index)); !done)
                return done;
            if (auto done = createIndex(sql, dialect, className, index); !done)
                return done;
        }
        return {};
    }
    auto shape = readShape(sql, dialect, className);
    // A class without a table has no indexes to remake, which counts as success; a failed read is
    // passed on.
    if (!shape || !*shape)
        return shape ? base::Result<void>{} : shape.error();
    for (const auto& column : (*shape)->columns) {
        // The kind is taken without a test: readShape() leaves out id and created_at, and the
        // remaining columns must start with a kind's word.
        auto kind = *kindOfColumn(column);
        if (auto done = drop(dialect.naming().index(className, column)); !done)
            return done;
        if (auto done = createColumnIndex(sql, dialect, className, column, kind); !done)
            return done;
    }
    return {};
}

base::Result<std::optional<ClassShape>> ClassTables::readShape(SqlSession& sql, const RecordDialect& dialect,
    const std::string& className)
{
    ClassShape shape;
    shape.naming = dialect.naming();
    bool exists = false;
    auto columns = sql.run(dialect.words().tableColumns, {shape.naming.table(className)}, [&](const SqlRow& row) {
        // A single row proves that the table exists. createTable() gives it id and created_at, so
        // a class without fields is still told apart from a missing table.
        exists = true;
        auto column = row.text(0);
        if (column != "id" && column != "created_at")
            shape.columns.insert(std::move(column));
    });
    if (!columns)
        return columns.error();
    if (!exists)
        return std::optional<ClassShape>();
    auto searches = sql.run("SELECT key FROM class_search WHERE class = ?", {className},
        [&](const SqlRow& row) { shape.searchKeys.insert(row.text(0)); });
    if (!searches)
        return searches.error();
    return std::optional<ClassShape>(std::move(shape));
}

base::Result<std::shared_ptr<const ClassShape>> ClassTables::reload(SqlSession& sql, const std::string& className)
{
    auto read = readShape(sql, m_dialect, className);
    if (!read)
        return read.error();
    // The lock is taken only after the catalogue has been read, so a slow database does not block
    // threads that need just the cache.
    std::lock_guard lock(m_mutex);
    if (!*read) {
        // A missing table is not remembered, so the next look-up asks the database again and finds
        // a table made in the meantime.
        m_shapes.erase(className);
        return std::shared_ptr<const ClassShape>();
    }
    // A new object replaces the cached one instead of changing it, so a caller that still holds
    // the earlier pointer keeps a consistent shape.
    auto shape = std::make_shared<const ClassShape>(std::move(**read));
    m_shapes[className] = shape;
    return shape;
}

base::Result<std::shared_ptr<const ClassShape>> ClassTables::shape(SqlSession& sql, const std::string& className)
{
    {
        // The inner block ends the lock before reload(), which takes the same mutex; a std::mutex
        // must not be locked twice by one thread.
        std::lock_guard lock(m_mutex);
        auto found = m_shapes.find(className);
        if (found != m_shapes.end())
            return found->second;
    }
    return reload(sql, className);
}

base::Result<std::shared_ptr<const ClassShape>> ClassTables::shapeFor(SqlSession& sql, const QueryDescription& query)
{
    auto known = shape(sql, query.className);
    if (!known)
        return known;
    if (*known && !namesUnknownField(**known, query))
        return known;
    // The shape read here may still lack the field, so callers must allow for that. A query on a
    // field nobody has stored reads the catalogue each time.
    return reload(sql, query.className);
}

bool ClassTables::covers(const std::string& className, const FieldMap& fields)
{
    std::lock_guard lock(m_mutex);
    auto found = m_shapes.find(className);
    // False means "not known here", not "not in the database"; the caller then goes through
    // ensure(), which finds out.
    if (found == m_shapes.end() || !found->second)
        return false;
    return std::all_of(fields.begin(), fields.end(),
        [&](const auto& field) { return found->second->hasColumn(field.first, kindOf(field.second)); });
}

// On an error `added` may already hold an entry for the class, so discard it along with the
// transaction and do not publish it.
base::Result<void> ClassTables::ensure(SqlSession& sql, const std::string& className, const FieldMap& fields,
    ClassAdditions& added)
{
    auto known = shape(sql, className);
    if (!known)
        return known.error();
    auto pending = added.added.find(className);
    // A shape pending in this transaction goes before the cached one, which does not yet show the
    // columns added earlier in the same transaction.
    const ClassShape* current = pending != added.added.end() ? &pending->second : known->get();
    std::vector<std::pair<std::string, ValueKind>> missing;
    for (const auto& [key, value] : fields)
        if (!current || !current->hasColumn(key, kindOf(value)))
            missing.emplace_back(key, kindOf(value));
    // Without a table the work goes on even when there are no fields, so that the table itself
    // gets made.
    if (current && missing.empty())
        return {};
    // One writer at a time changes a class's table, in whichever instance it runs; what it
    // finds there includes what this transaction (or its commit group) already added.
    if (const char* lock = m_dialect.words().schemaLock)
        if (auto locked = sql.run(lock, {m_dialect.naming().table(className)}); !locked)
            return locked.error();
    auto committed = readShape(sql, m_dialect, className);
    if (!committed)
        return committed.error();
    // This makes the entry if there is none, so the class counts as pending even if no column
    // turns out to be needed, and publish() then brings the cache up to date.
    auto& shape = added.added[className];
    if (*committed)
        shape = **committed;
    else if (auto done = createTable(sql, m_dialect, className); !done)
        return done;
    // A shape for a new table starts with unlimited naming; without this line its long column
    // names would not be shortened for the engine.
    shape.naming = m_dialect.naming();
    for (const auto& [key, kind] : missing) {
        auto column = shape.naming.column(key, kind);
        // The missing list came from a shape that may be out of date, and adding a column that
        // another instance has already made would fail.
        if (shape.columns.count(column))
            continue;
        if (auto done = addColumn(sql, m_dialect, className, column, kind); !done)
            return done;
        shape.columns.insert(column);
    }
    return {};
}

std::set<std::string> ClassTables::searchKeys(const std::string& className, const ClassAdditions& added)
{
    auto pending = added.added.find(className);
    if (pending != added.added.end())
        return pending->second.searchKeys;
    // Only the cache is asked from here on: a class not yet loaded gives an empty set, so its
    // shape must have been read before.
    std::lock_guard lock(m_mutex);
    auto found = m_shapes.find(className);
    return found == m_shapes.end() || !found->second ? std::set<std::string>{} : found->second->searchKeys;
}

void ClassTables::publish(const ClassAdditions& added)
{
    std::lock_guard lock(m_mutex);
    // Each entry is a complete shape, not a difference, so it replaces what was cached for the
    // class.
    for (const auto& [className, shape] : added.added)
        m_shapes[className] = std::make_shared<const ClassShape>(shape);
}

}
