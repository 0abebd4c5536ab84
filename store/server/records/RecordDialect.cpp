#include "store/server/records/RecordDialect.h"

namespace store::server {

const char* RecordDialect::columnType(ValueKind kind) const
{
    switch (kind) {
    case ValueKind::text:
    case ValueKind::file: return m_words.types.key;
    case ValueKind::number: return m_words.types.real;
    case ValueKind::boolean:
    case ValueKind::date: return m_words.types.integer;
    }
    return "";
}

namespace {

bool isTextual(ValueKind kind)
{
    return kind == ValueKind::text || kind == ValueKind::file;
}

}

std::string RecordDialect::indexedText(const std::string& column) const
{
    if (!m_words.indexedTextCharacters)
        return column;
    return "substr(" + column + ", 1, " + std::to_string(m_words.indexedTextCharacters) + ")";
}

std::string RecordDialect::indexKey(const std::string& column, ValueKind kind) const
{
    return (isTextual(kind) ? indexedText(column) : column) + m_words.nullsFirst;
}

void RecordDialect::appendTextEquals(SqlText& sql, const std::string& column, const std::string& text) const
{
    if (!m_words.indexedTextCharacters) {
        sql.append(column + " = ?", {text});
        return;
    }
    // A text shorter than the start an index keeps is equal to a column whose start equals
    // it (that start is the whole column then): one condition, which the planner counts
    // once. Two conditions on one text would be taken for independent ones, and every such
    // equality for far rarer than it is (on the search form's query, its category 19 times
    // rarer, which made PostgreSQL read and sort all of a common town's events).
    if (characterCount(text) < m_words.indexedTextCharacters) {
        sql.append(indexedText(column) + " = " + indexedText("?"), {text});
        return;
    }
    // Longer texts with the same start share index entries: the whole text decides.
    sql.append(indexedText(column) + " = " + indexedText("?") + " AND " + column + " = ?", {text, text});
}

std::string RecordDialect::orderKey(const std::string& column, ValueKind kind) const
{
    std::string key = column + m_words.nullsFirst + ", ";
    if (!isTextual(kind) || !m_words.indexedTextCharacters)
        return key;
    // By bytes, the order of the starts is the order of the texts, ties aside.
    return indexedText(column) + m_words.nullsFirst + ", " + key;
}

std::string RecordDialect::asDouble(const std::string& column) const
{
    return *m_words.asDouble ? "(" + column + ")" + m_words.asDouble : column;
}

std::string RecordDialect::valuesOfJsonArray(ValueKind kind) const
{
    std::string select = m_words.textsOfJsonArray;
    if (m_words.castsJsonElements)
        select += std::string("::") + columnType(kind);
    return "(" + select + ")";
}

}
