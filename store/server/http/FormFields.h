#pragma once

// FormFields: the fields of an application/x-www-form-urlencoded body, as a browser sends
// a submitted form ("password=n%C3%BCevo+secreto&other=1").
//
//   auto fields = store::server::FormFields::parse(body);
//   if (!fields) reply(400, fields.error().message);
//   std::optional<std::string> password = fields->value("password");
//
// "+" stands for a space and "%XX" for a byte; a malformed escape is an error, as is a
// decoded value that is not valid UTF-8. A name given twice keeps its first value.

#include "base/Result.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace store::server {

class FormFields {
public:
    static base::Result<FormFields> parse(std::string_view body);

    std::optional<std::string> value(const std::string& name) const;

private:
    std::map<std::string, std::string> m_values;
};

}
