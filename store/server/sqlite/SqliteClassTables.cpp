/*
 * Keeps a table for each record class, with a column for each pair of key and value kind, and a
 * copy of these shapes in memory. createDeclared builds the tables known in advance; ensure adds
 * tables and columns as records need them, within the writer's transaction, and notes them in the
 * caller's Additions. publish then moves the additions into m_shapes, which shape() hands to
 * readers. m_mutex guards m_shapes and m_loaded.
 */
#include "store/server/sqlite/SqliteClassTables.h"

#include "base/Log.h"

namespace store::server {

namespace {

using Column = std::pair<std::string, ValueKind>;

const char* columnType(ValueKind kind)
{
    switch (kind) {
    case ValueKind::text:
    case ValueKind::file: return "TEXT";
    case ValueKind::number: return "REAL";
    case ValueKind::boolean:
    case ValueKind::date: return "INTEGER";
    }
    // Reached only for a value outside the listed kinds. With no default case, compilers that warn
    // about unhandled enumerators point here when a kind is added.
    return "";
}

// The reverse of kindName, found by trying each listed kind. A new kind must join this list,
// because createDeclared uses the result without checking for an empty one.
std::optional<ValueKind> kindFromName(std::string_view name)
{
    for (auto kind : {ValueKind::text, ValueKind::number, ValueKind::boolean, ValueKind::date, ValueKind::file})
        if (name == kindName(kind))
            return kind;
    return std::nullopt;
}

const DeclaredClass* declaredClass(const std::string& className)
{
    for (const auto& declared : declaredLayout())
        if (declared.className == className)
            return &declared;
    return nullptr;
}

// A declared class has the indexes its queries need and no others: every index is written
// on every create, and the app never filters on its other fields (a query on one reads
// the class table). Any other class gets an index per column.
bool needsOwnIndex(const std::string& className)
{
    return declaredClass(className) == nullptr;
}

// SQLite cannot bind table or column names as parameters, so the statements are put together as
// text, with the names passed through sqlName().
base::Result<void> execute(SqliteConnection& sql, const std::string& text)
{
    return sql.execute(text.c_str());
}

// The row's id is also the id of its record, so deleting the record removes this row too, where
// foreign keys are enforced. IF NOT EXISTS lets ensure call this when the same commit group has
// already created the table.
base::Result<void> createTable(SqliteConnection& sql, const std::string& className)
{
    return execute(sql, "CREATE TABLE IF NOT EXISTS " + sqlName(classTableName(className))
            + " (id INTEGER PRIMARY KEY REFERENCES record(id) ON DELETE CASCADE, created_at INTEGER NOT NULL)");
}

// Whether the writer's transaction already sees `column`: another write of the same
// commit group may have added it, and its addition is published only after the commit.
base::Result<bool> hasColumn(SqliteConnection& sql, const std::string& table, const std::string& column)
{
    auto found = sql.prepare("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2");
    found.bind(1, table);
    found.bind(2, column);
    return found.step();
}

base::Result<void> addColumn(SqliteConnection& sql, const std::string& className, const std::string& column,
    ValueKind kind)
{
    auto table = classTableName(className);
    auto present = hasColumn(sql, table, column);
    if (!present)
        return present.error();
    if (*present)
        return {};
    // Rows already in the table read as NULL in the new column.
    if (auto done = execute(sql, "ALTER TABLE " + sqlName(table) + " ADD COLUMN " + sqlName(column) + " " + columnType(kind));
        !done)
        return done;
    if (!needsOwnIndex(className))
        return {};
    // Column c of table t gets the index t_c on (c, created_at), so rows with an equal value are
    // found in order of creation. The statement has no IF NOT EXISTS; the early return for a
    // present column keeps it from running twice.
    return execute(sql, "CREATE INDEX " + sqlName(table + "_" + column) + " ON " + sqlName(table) + " (" + sqlName(column)
            + ", created_at)");
}

}

// For a database that does not have these objects yet: the indexes, search tables and class_search
// rows are created without allowing for existing ones. Columns come before the indexes that name
// them.
base::Result<void> SqliteClassTables::createDeclared(SqliteConnection& sql)
{
    if (auto done = sql.execute("CREATE TABLE IF NOT EXISTS class_search (class TEXT NOT NULL, key TEXT NOT NULL,"
                                " PRIMARY KEY (class, key)) WITHOUT ROWID");
        !done)
        return done;
    for (const auto& declared : declaredLayout()) {
        const auto& className = declared.className;
        auto table = classTableName(className);
        if (auto done = createTable(sql, className); !done)
            return done;
        for (const auto& column : declaredShapes().at(className).columns) {
            // A column name starts with its kind, up to the first underscore; later underscores
            // belong to the key. "number_max_size" is cut at position 6, giving "number".
            auto separator = column.find('_');
            auto kind = kindFromName(std::string_view(column).substr(0, separator));
            if (auto done = addColumn(sql, className, column, *kind); !done)
                return done;
        }
        for (const auto& index : declared.indexes) {
            std::string name = table + "_by";
            std::string columns;
            // Each column adds its own trailing comma, and created_at closes the list: columns a
            // and b give (a, b, created_at) and a name ending in "_by_a_b".
            for (const auto& [key, kind] : index.columns) {
                name += "_" + columnName(key, kind);
                columns += sqlName(columnName(key, kind)) + ", ";
            }
            if (auto done = execute(sql, "CREATE INDEX " + sqlName(name) + " ON " + sqlName(table) + " (" + columns
                        + "created_at)");
                !done)
                return done;
        }
        // The trigram tokenizer indexes runs of three characters, which allows matches inside
        // words; a full-text search for fewer than three finds nothing. Letter case counts.
        for (const auto& key : declared.searchKeys) {
            if (auto done = execute(sql, "CREATE VIRTUAL TABLE " + sqlName(searchTableName(className, key))
                        + " USING fts5(value, tokenize = 'trigram case_sensitive 1')");
                !done)
                return done;
            // This row is how readShapes later learns that the key has a search table.
            auto registered = sql.prepare("INSERT INTO class_search(class, key) VALUES (?1, ?2)");
            registered.bind(1, className);
            registered.bind(2, key);
            if (auto done = registered.run(); !done)
                return done;
        }
    }
    return {};
}

base::Result<std::map<std::string, ClassShape>> SqliteClassTables::readShapes(SqliteConnection& sql)
{
    std::map<std::string, ClassShape> shapes;
    // The first six characters, "class_", are cut off: "class_Note" gives "Note". The underscore
    // is escaped because a bare one matches any character in LIKE. class_search is the register of
    // search keys, not a class.
    auto tables = sql.prepare("SELECT substr(name, 7) FROM sqlite_master WHERE type = 'table'"
                              " AND name LIKE 'class\\_%' ESCAPE '\\' AND name != 'class_search'");
    std::vector<std::string> classNames;
    while (true) {
        auto row = tables.step();
        if (!row)
            return row.error();
        if (!*row)
            break;
        classNames.push_back(tables.text(0));
    }
    for (const auto& className : classNames) {
        // Creates the entry even when the table has no field columns, so that the class still
        // counts as known.
        auto& shape = shapes[className];
        auto columns = sql.prepare("SELECT name FROM pragma_table_info(?1) WHERE name NOT IN ('id', 'created_at')");
        columns.bind(1, classTableName(className));
        while (true) {
            auto row = columns.step();
            if (!row)
                return row.error();
            if (!*row)
                break;
            shape.columns.insert(columns.text(0));
        }
    }
    auto searches = sql.prepare("SELECT class, key FROM class_search");
    while (true) {
        auto row = searches.step();
        if (!row)
            return row.error();
        if (!*row)
            break;
        shapes[searches.text(0)].searchKeys.insert(searches.text(1));
    }
    return shapes;
}

SqliteClassTables::SqliteClassTables(SqliteDatabase& database)
    : m_database(&database)
{
}

// Works on the given shapes alone: with m_loaded set and no database, loadOnce returns at once.
SqliteClassTables::SqliteClassTables(std::map<std::string, ClassShape> shapes)
    : m_database(nullptr)
    , m_loaded(true)
{
    for (auto& [className, shape] : shapes)
        m_shapes[className] = std::make_shared<const ClassShape>(std::move(shape));
}

// The caller holds m_mutex. After a failed read m_loaded stays false, so the next call tries
// again; until then classes from the database look unknown.
void SqliteClassTables::loadOnce()
{
    if (m_loaded || !m_database)
        return;
    auto read = m_database->read([](SqliteConnection& sql) { return readShapes(sql); });
    if (!read) {
        base::log("records: cannot read the class tables: " + read.error().message);
        return;
    }
    for (auto& [className, shape] : *read)
        m_shapes[className] = std::make_shared<const ClassShape>(std::move(shape));
    m_loaded = true;
}

// The pointer shares ownership of a shape that is never altered, so the caller can go on using it
// without the lock while publish puts a newer one in its place.
std::shared_ptr<const ClassShape> SqliteClassTables::shape(const std::string& className)
{
    std::lock_guard lock(m_mutex);
    loadOnce();
    auto found = m_shapes.find(className);
    return found == m_shapes.end() ? nullptr : found->second;
}

// Pending additions come first, as they hold the committed shape plus what this write created. The
// caller holds m_mutex, and the raw pointer is only good while it does.
const ClassShape* SqliteClassTables::knownShape(const std::string& className, const Additions& added) const
{
    auto pending = added.added.find(className);
    if (pending != added.added.end())
        return &pending->second;
    auto found = m_shapes.find(className);
    return found == m_shapes.end() ? nullptr : found->second.get();
}

// Makes sure the class has a table and a column for each field. The lock is held throughout, so
// shape() waits while tables are altered.
base::Result<void> SqliteClassTables::ensure(SqliteConnection& sql, const std::string& className, const FieldMap& fields,
    Additions& added)
{
    std::lock_guard lock(m_mutex);
    loadOnce();
    const ClassShape* known = knownShape(className, added);
    std::vector<Column> missing;
    for (const auto& [key, value] : fields) {
        auto kind = kindOf(value);
        // Kind is part of the match: a key stored as a number and later as text gets a second
        // column, and the first remains.
        if (!known || !known->hasColumn(key, kind))
            missing.emplace_back(key, kind);
    }
    // An unknown class goes on even without fields, because its table still has to be created.
    if (known && missing.empty())
        return {};
    // The pending shape starts as the committed one and grows with what is created here.
    if (!added.added.count(className))
        added.added[className] = known ? *known : ClassShape{};
    auto& shape = added.added[className];
    if (!known) {
        if (auto done = createTable(sql, className); !done)
            return done;
    }
    for (const auto& [key, kind] : missing) {
        if (auto done = addColumn(sql, className, columnName(key, kind), kind); !done)
            return done;
        // Noted only once the column exists. After an error the additions may be partly filled,
        // and they must not be published.
        shape.columns.insert(columnName(key, kind));
    }
    return {};
}

// Returns a copy, usable after the lock is released. ensure adds no search keys, so a class first
// created there has none.
std::set<std::string> SqliteClassTables::searchKeys(const std::string& className, const Additions& added)
{
    std::lock_guard lock(m_mutex);
    loadOnce();
    const auto* shape = knownShape(className, added);
    return shape ? shape->searchKeys : std::set<std::string>{};
}

// To be called only after the commit; earlier, readers could be told of columns they cannot see
// yet. Shapes handed out before stay alive through their shared pointers.
void SqliteClassTables::publish(const Additions& added)
{
    std::lock_guard lock(m_mutex);
    for (const auto& [className, shape] : added.added)
        m_shapes[className] = std::make_shared<const ClassShape>(shape);
}

}
