#pragma once

// EmailAddress: the service's test of whether a text looks like a mail address, used by
// sign-up, account updates and reset requests.
//
// Deliberately simple and strict: exactly one "@", a non-empty local part, a domain with
// a dot that neither starts nor ends it and no empty label, no whitespace or control
// characters anywhere, at most 254 bytes. Whether the mailbox exists is for the mail to
// find out. The text is kept as typed; lookups by address ignore letter case.

#include <string>
#include <string_view>

namespace store::server {

class EmailAddress {
public:
    static bool isWellFormed(std::string_view text);

    // The form used to compare addresses: ASCII letters folded to lower case.
    static std::string normalized(std::string_view text);
};

}
