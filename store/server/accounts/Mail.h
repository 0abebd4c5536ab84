#pragma once

// Mail: one plain-text message the service sends (password-reset links, notices of events
// with their calendar file attached), and its rendering as an RFC 5322 message with CRLF
// line ends, ready for SMTP or a .eml file.
//
//   store::server::Mail mail{.from = "no-reply@zelvio.local", .to = address,
//                    .subject = "Reset your password", .body = text};
//   std::string message = mail.render();
//
// Addresses and the subject are header values: render() drops any CR or LF in them, so
// that no caller can add headers of its own. The body is UTF-8 text; its line ends become
// CRLF. A subject outside ASCII is sent as an RFC 2047 encoded word. With attachments the
// message is multipart/mixed: the text first, then each attachment in base64.

#include <string>
#include <vector>

namespace store::server {

struct MailAttachment {
    std::string name;        // "event.ics"
    std::string contentType; // "text/calendar; method=PUBLISH"
    std::string bytes;
};

struct Mail {
    std::string from;
    std::string to;
    std::string subject;
    std::string body;
    std::vector<MailAttachment> attachments = {};

    std::string render() const;
};

}
