/*
 * Parses a URL-encoded form body into named values. parse() cuts the body at each "&" and each
 * pair at its first "=", and only then decodes both halves, so an encoded "%26" or "%3D" stays
 * part of a value. One malformed name or value fails the whole form.
 */
#include "store/server/FormFields.h"

#include "store/common/Names.h"

namespace store::server {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> decode(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Two digits must follow the percent sign: "%4" is refused, while "%41" gives 4 * 16 +
            // 1 = 65, the letter "A".
            if (i + 2 >= text.size())
                return std::nullopt;
            int high = hexDigit(text[i + 1]);
            int low = hexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    // Checked after decoding, because escapes can spell bytes that are not valid UTF-8.
    if (!isValidUtf8(out))
        return std::nullopt;
    return out;
}

}

kit::Result<FormFields> FormFields::parse(std::string_view body)
{
    FormFields fields;
    while (!body.empty()) {
        auto end = body.find('&');
        std::string_view pair = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        if (pair.empty())
            continue;
        auto equals = pair.find('=');
        auto name = decode(pair.substr(0, equals));
        auto value = decode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        if (!name || !value)
            return kit::Error{"invalid_form", "The form data is malformed."};
        // try_emplace keeps the first value of a repeated name: "a=1&a=2" gives "1".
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
