#pragma once

// ResetPage: the small HTML pages of the password reset, served at /reset/{token} to a
// browser opened from the reset mail.
//
// Each page is self-contained (inline style, no script, no external resource) and
// escapes everything it echoes. Its headers forbid framing, caching and sending the
// address (which carries the token) as a referrer to anyone.
//
//   return ResetPage::form(token);                // GET: the new-password form
//   return ResetPage::done();                     // POST worked
//   return ResetPage::failure(404, ResetPage::linkUnusable);

#include "store/server/http/HttpTypes.h"

#include <string>
#include <string_view>

namespace store::server {

class ResetPage {
public:
    static constexpr std::string_view linkUnusable =
        "This password reset link has expired or has already been used. Ask the app for a new reset mail.";
    static constexpr std::string_view passwordMissing = "Please enter a new password.";
    static constexpr std::string_view passwordsDiffer = "The two passwords are not the same. Please type them again.";
    static constexpr std::string_view formMalformed = "The form could not be read. Please open the link from the mail again.";
    static constexpr std::string_view changeFailed = "The password could not be changed. Please try again later.";

    // The form; it posts "password" (and "confirmation") back to the same link.
    // `problem`, when not empty, is shown above the form (a refused first try).
    static Response form(std::string_view token, int status = 200, std::string_view problem = {});
    static Response done();
    static Response failure(int status, std::string_view message);

    static std::string escape(std::string_view text);

private:
    static Response page(int status, std::string_view title, const std::string& content);
};

}
