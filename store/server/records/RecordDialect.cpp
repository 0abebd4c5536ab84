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

std::string RecordDialect::indexKey(const std::string& column, ValueKind) const
{
    return column + m_words.nullsFirst;
}

void RecordDialect::appendTextEquals(SqlText& sql, const std::string& column, const std::string& text) const
{
    sql.append(column + " = ?", {text});
}

std::string RecordDialect::orderKey(const std::string& column, ValueKind) const
{
    return column + m_words.nullsFirst + ", ";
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
