/*
 * Maps classes of records to SQL tables with a column for each field and kind, and remembers their
 * shapes in m_shapes, guarded by m_mutex. Reads take a shape from that map and go to the catalogue
 * when it is missing or too narrow. Writes call ensure, which alters the table inside the caller's
 * transaction and notes the result in a ClassAdditions; publish moves that into the map after the
 * commit. Shapes in the map are replaced and never edited, so a caller may keep using one it was
 * given. The static methods build the declared classes' tables and indexes.
 */
#include "store/server/postgresql/PostgresClassTables.h"

#include <algorithm>

namespace store::server {

namespace {

const char* columnType(ValueKind kind)
{
    switch (kind) {
    case ValueKind::text:
    case ValueKind::file: return "TEXT COLLATE \"C\"";
    case ValueKind::number: return "DOUBLE PRECISION";
    case ValueKind::boolean:
    case ValueKind::date: return "BIGINT";
    }
    return "";
}

bool isDeclared(const std::string& className)
{
    return declaredShapes().count(className) > 0;
}

// Deleting a record removes its row here by cascade. created_at is held in this table too, because
// an index can only cover columns of its own table and the field indexes end with it.
base::Result<void> createTable(PostgresConnection& pg, const std::string& className)
{
    return pg.execute("CREATE TABLE IF NOT EXISTS " + sqlName(classTableName(className))
        + " (id BIGINT PRIMARY KEY REFERENCES record(id) ON DELETE CASCADE, created_at BIGINT NOT NULL)");
}

// A column with, for a class the app does not declare, an index of its own.
base::Result<void> addColumn(PostgresConnection& pg, const std::string& className, const std::string& key,
    ValueKind kind)
{
    auto table = classTableName(className);
    auto column = columnName(key, kind);
    if (auto done = pg.execute("ALTER TABLE " + sqlName(table) + " ADD COLUMN IF NOT EXISTS " + sqlName(column) + " "
            + columnType(kind));
        !done)
        return done;
    // Declared classes get the composite indexes of their layout from createDeclared instead, so a
    // column added to one later has no index of its own.
    if (isDeclared(className))
        return {};
    return pg.execute("CREATE INDEX IF NOT EXISTS " + sqlName(table + "_" + column) + " ON " + sqlName(table) + " ("
        + sqlName(column) + " NULLS FIRST, created_at)");
}

// Whether any key the query filters or orders by has no column the shape knows.
bool namesUnknownField(const ClassShape& shape, const QueryDescription& query)
{
    for (const auto& constraint : query.constraints) {
        if (constraint.key == "objectId")
            continue;
        // An "in" constraint keeps its operands in values, so its single value is not looked at.
        if (constraint.op != ConstraintOp::in && !shape.hasColumn(constraint.key, kindOf(constraint.value)))
            return true;
        for (const auto& value : constraint.values)
            if (!shape.hasColumn(constraint.key, kindOf(value)))
                return true;
    }
    // Ordering carries no value and hence no kind, so a column of any kind for the key is enough.
    for (const auto& key : query.order)
        if (key != "objectId" && key != "createdAt" && key != "updatedAt" && shape.kindsOf(key).empty())
            return true;
    return false;
}

std::string searchIndexName(const std::string& className, const std::string& key)
{
    return sqlName(classTableName(className) + "_search_" + columnName(key, ValueKind::text));
}

// The text columns that lead a declared index into the searched `key` (the search form's
// category before its place): the equalities a substring test of `key` comes with.
std::vector<std::string> equalitiesBefore(const DeclaredClass& declared, const std::string& key)
{
    std::vector<std::string> columns;
    for (const auto& index : declared.indexes) {
        // Only an index that ends in the searched text column tells what comes before it. For an
        // index on category (text), day (date) and place (text), searching place yields the
        // category column alone: day is not text, and place is the searched column itself.
        if (index.columns.empty() || index.columns.back() != std::pair{key, ValueKind::text})
            continue;
        for (std::size_t i = 0; i + 1 < index.columns.size(); ++i) {
            const auto& [field, kind] = index.columns[i];
            auto column = sqlName(columnName(field, kind));
            // Two indexes may lead with the same field, and the column must be listed only once in
            // the GIN index.
            if (kind == ValueKind::text && std::find(columns.begin(), columns.end(), column) == columns.end())
                columns.push_back(column);
        }
    }
    return columns;
}

}

// The table and its columns come before the indexes that name them. The indexes are created
// without IF NOT EXISTS, so a second run over the same database fails.
base::Result<void> PostgresClassTables::createDeclared(PostgresConnection& pg)
{
    for (const auto& declared : declaredLayout()) {
        const auto& className = declared.className;
        auto table = classTableName(className);
        if (auto done = createTable(pg, className); !done)
            return done;
        for (const auto& column : declaredShapes().at(className).columns) {
            // A column name is the kind's name, an underscore and the key. Splitting at the first
            // underscore keeps a key that contains underscores whole, and the loop finds the kind
            // whose name matches the front part.
            auto separator = column.find('_');
            for (auto kind : {ValueKind::text, ValueKind::number, ValueKind::boolean, ValueKind::date, ValueKind::file})
                if (column.substr(0, separator) == kindName(kind))
                    if (auto done = addColumn(pg, className, column.substr(separator + 1), kind); !done)
                        return done;
        }
        for (const auto& index : declared.indexes) {
            std::string name = table + "_by";
            std::string columns;
            for (const auto& [key, kind] : index.columns) {
                name += "_" + columnName(key, kind);
                // Each column leaves a trailing comma, which the closing created_at completes.
                columns += sqlName(columnName(key, kind)) + " NULLS FIRST, ";
            }
            if (auto done = pg.execute("CREATE INDEX " + sqlName(name) + " ON " + sqlName(table) + " (" + columns
                    + "created_at)");
                !done)
                return done;
        }
        for (const auto& key : declared.searchKeys) {
            auto column = columnName(key, ValueKind::text);
            if (auto done = pg.execute("CREATE INDEX " + sqlName(table + "_search_" + column) + " ON " + sqlName(table)
                    + " USING gin (" + sqlName(column) + " gin_trgm_ops)");
                !done)
                return done;
            // readShape fills searchKeys from this table, so a key without a row here would not
            // appear as searchable in the shape, even with its index in place.
            auto registered = pg.query("INSERT INTO class_search(class, key) VALUES ($1, $2)", {className, key});
            if (!registered)
                return registered.error();
        }
    }
    return {};
}

std::vector<std::string> PostgresClassTables::searchIndexes()
{
    std::vector<std::string> names;
    for (const auto& declared : declaredLayout())
        for (const auto& key : declared.searchKeys)
            names.push_back(searchIndexName(declared.className, key));
    return names;
}

// Gives each new index the name of the old one, so the names from searchIndexes() hold before and
// after this step.
base::Result<void> PostgresClassTables::narrowSearchIndexes(PostgresConnection& pg)
{
    for (const auto& declared : declaredLayout()) {
        auto table = classTableName(declared.className);
        for (const auto& key : declared.searchKeys) {
            auto name = searchIndexName(declared.className, key);
            std::string columns;
            // These names are quoted already by equalitiesBefore. They take the default operator
            // class, and only the searched column gets the trigram one.
            for (const auto& column : equalitiesBefore(declared, key))
                columns += column + ", ";
            // fastupdate off: a pending list of new entries would be read whole by every search
            // until a vacuum merged it, which costs each search more than the insert saves.
            if (auto done = pg.execute("DROP INDEX IF EXISTS " + name + "; CREATE INDEX " + name + " ON "
                    + sqlName(table) + " USING gin (" + columns + sqlName(columnName(key, ValueKind::text))
                    + " gin_trgm_ops) WITH (fastupdate = off)");
                !done)
                return done;
        }
    }
    return {};
}

base::Result<std::optional<ClassShape>> PostgresClassTables::readShape(PostgresConnection& pg,
    const std::string& className)
{
    // to_regclass gives NULL for an unknown table where a cast would raise an error and spoil the
    // caller's transaction. It reads its argument as an SQL identifier, so the name must be quoted
    // or its capitals would be folded to lower case.
    auto exists = pg.query("SELECT to_regclass($1) IS NOT NULL", {sqlName(classTableName(className))});
    if (!exists)
        return exists.error();
    if (exists->text(0, 0) != "t")
        return std::optional<ClassShape>();
    // attnum > 0 leaves out PostgreSQL's system columns, and attisdropped those that were dropped
    // but remain in the catalogue. id and created_at belong to the table itself and are no fields.
    auto columns = pg.query("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass($1) AND attnum > 0"
                            " AND NOT attisdropped AND attname NOT IN ('id', 'created_at')",
        {sqlName(classTableName(className))});
    if (!columns)
        return columns.error();
    ClassShape shape;
    for (int row = 0; row < columns->count(); ++row)
        shape.columns.insert(columns->text(row, 0));
    auto searches = pg.query("SELECT key FROM class_search WHERE class = $1", {className});
    if (!searches)
        return searches.error();
    for (int row = 0; row < searches->count(); ++row)
        shape.searchKeys.insert(searches->text(row, 0));
    return std::optional<ClassShape>(std::move(shape));
}

base::Result<std::shared_ptr<const ClassShape>> PostgresClassTables::reload(PostgresConnection& pg,
    const std::string& className)
{
    auto read = readShape(pg, className);
    if (!read)
        return read.error();
    // Locked only after the queries, so a slow database does not hold up other threads that need
    // the map.
    std::lock_guard lock(m_mutex);
    if (!*read) {
        // A missing table is not remembered, so the next call asks the catalogue again and finds a
        // table another instance has created since.
        m_shapes.erase(className);
        return std::shared_ptr<const ClassShape>();
    }
    auto shape = std::make_shared<const ClassShape>(std::move(**read));
    m_shapes[className] = shape;
    return shape;
}

base::Result<std::shared_ptr<const ClassShape>> PostgresClassTables::shape(PostgresConnection& pg,
    const std::string& className)
{
    {
        // The inner block releases the mutex before reload, which locks it again; std::mutex is
        // not recursive, so holding it across the call would deadlock.
        std::lock_guard lock(m_mutex);
        auto found = m_shapes.find(className);
        if (found != m_shapes.end())
            return found->second;
    }
    return reload(pg, className);
}

base::Result<std::shared_ptr<const ClassShape>> PostgresClassTables::shapeFor(PostgresConnection& pg,
    const QueryDescription& query)
{
    auto known = shape(pg, query.className);
    if (!known)
        return known;
    if (*known && !namesUnknownField(**known, query))
        return known;
    // Reads at most once more per query. If the field is still missing afterwards, the shape is
    // returned without it, and the caller has to handle that.
    return reload(pg, query.className);
}

// False means only that the columns are not known here; the table may have them, and ensure will
// find out. With no fields, a known table is enough for true.
bool PostgresClassTables::covers(const std::string& className, const FieldMap& fields)
{
    std::lock_guard lock(m_mutex);
    auto found = m_shapes.find(className);
    if (found == m_shapes.end() || !found->second)
        return false;
    return std::all_of(fields.begin(), fields.end(),
        [&](const auto& field) { return found->second->hasColumn(field.first, kindOf(field.second)); });
}

base::Result<void> PostgresClassTables::ensure(PostgresConnection& pg, const std::string& className,
    const FieldMap& fields, ClassAdditions& added)
{
    auto known = shape(pg, className);
    if (!known)
        return known.error();
    // A class already altered in this transaction is judged by the shape in added, because its new
    // columns are uncommitted and not in m_shapes yet.
    const ClassShape* current = added.added.count(className) ? &added.added[className] : known->get();
    std::vector<std::pair<std::string, ValueKind>> missing;
    for (const auto& [key, value] : fields)
        if (!current || !current->hasColumn(key, kindOf(value)))
            missing.emplace_back(key, kindOf(value));
    // The usual write ends here, with no lock taken and nothing noted in added. A class without a
    // table goes on even when it has no fields, so that the table is created.
    if (current && missing.empty())
        return {};
    // One writer at a time changes a class's table, in whichever instance it runs.
    auto locked = pg.query("SELECT pg_advisory_xact_lock(hashtext($1))", {classTableName(className)});
    if (!locked)
        return locked.error();
    // Read again under the lock, since missing was worked out from a shape that may be outdated.
    // The catalogue also shows what this transaction has changed itself.
    auto committed = readShape(pg, className);
    if (!committed)
        return committed.error();
    auto& shape = added.added[className];
    if (*committed)
        shape = **committed;
    else if (auto done = createTable(pg, className); !done)
        return done;
    for (const auto& [key, kind] : missing) {
        // Another instance may have added the column before the lock was granted. If a and b were
        // missing and b has appeared meanwhile, only a is added.
        if (shape.hasColumn(key, kind))
            continue;
        if (auto done = addColumn(pg, className, key, kind); !done)
            return done;
        shape.columns.insert(columnName(key, kind));
    }
    return {};
}

// To be called only after the commit: columns of a transaction that was rolled back would make
// covers() answer true, and writes would then skip ensure() for columns that do not exist.
void PostgresClassTables::publish(const ClassAdditions& added)
{
    std::lock_guard lock(m_mutex);
    for (const auto& [className, shape] : added.added)
        m_shapes[className] = std::make_shared<const ClassShape>(shape);
}

}
