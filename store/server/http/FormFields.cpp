/*
 * Cuts the body at each "&" and each piece at its first "=", and only then decodes, so an escaped
 * "%26" or "%3D" stays inside its name or value. One malformed pair fails the whole form.
 */
#include "store/server/http/FormFields.h"

#include "store/common/Names.h"
#include "store/server/http/PercentDecoding.h"

namespace store::server {

namespace {

std::optional<std::string> decode(std::string_view text)
{
    auto decoded = percentDecode(text, PlusSign::space);
    if (!decoded || !isValidUtf8(*decoded))
        return std::nullopt;
    return decoded;
}

}

base::Result<FormFields> FormFields::parse(std::string_view body)
{
    FormFields fields;
    while (!body.empty()) {
        auto end = body.find('&');
        std::string_view pair = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        // Skips the empty piece in "a=1&&b=2".
        if (pair.empty())
            continue;
        auto equals = pair.find('=');
        auto name = decode(pair.substr(0, equals));
        // "a=b=c" gives the value "b=c", and a bare "a" gives an empty value, which differs from a
        // field that was not sent.
        auto value = decode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        if (!name || !value)
            return base::Error{base::ErrorCode::invalidArgument, "invalid_form", "The form data is malformed."};
        fields.m_values.try_emplace(*name, *value);
    }
    return fields;
}

std::optional<std::string> FormFields::value(const std::string& name) const
{
    auto found = m_values.find(name);
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

}
