#pragma once

// Mail: one plain-text message the service sends (today only password-reset links), and
// its rendering as an RFC 5322 message with CRLF line ends, ready for SMTP or a .eml file.
//
//   store::server::Mail mail{.from = "no-reply@zelvio.local", .to = address,
//                    .subject = "Reset your password", .body = text};
//   std::string message = mail.render();
//
// Addresses and the subject are header values: render() drops any CR or LF in them, so
// that no caller can add headers of its own. The body is UTF-8 text; its line ends become
// CRLF.

#include <string>

namespace store::server {

struct Mail {
    std::string from;
    std::string to;
    std::string subject;
    std::string body;

    std::string render() const;
};

}
