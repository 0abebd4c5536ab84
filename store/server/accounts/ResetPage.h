#pragma once

// ResetPage: the small HTML pages of the password reset, served at /reset/{token} to a
// browser opened from the reset mail.
//
// Each page is self-contained (inline style, no script, no external resource) and
// escapes everything it echoes. Its headers forbid framing, caching and sending the
// address (which carries the token) as a referrer to anyone. It speaks the language the
// browser asks for (Wording: English, Catalan or Spanish); the messages below are given
// in English and said in that language.
//
//   Wording words = Wording::forRequest(request);
//   return ResetPage::form(words, token);                // GET: the new-password form
//   return ResetPage::done(words);                       // POST worked
//   return ResetPage::failure(words, 404, ResetPage::linkUnusable);

#include "store/server/accounts/Wording.h"
#include "store/server/http/HttpTypes.h"

#include <string>
#include <string_view>

namespace store::server {

class ResetPage {
public:
    static constexpr std::string_view linkUnusable =
        Wording::marked("This password reset link has expired or has already been used. Ask the app for a new reset mail.");
    static constexpr std::string_view passwordMissing = Wording::marked("Please enter a new password.");
    static constexpr std::string_view passwordsDiffer = Wording::marked("The two passwords are not the same. Please type them again.");
    static constexpr std::string_view formMalformed = Wording::marked("The form could not be read. Please open the link from the mail again.");
    static constexpr std::string_view changeFailed = Wording::marked("The password could not be changed. Please try again later.");
    static constexpr std::string_view serviceBusy = Wording::marked("The service is busy. Please submit the form again in a moment.");

    // The form; it posts "password" (and "confirmation") back to the same link.
    // `problem`, when not empty, is shown above the form (a refused first try).
    static Response form(const Wording& words, std::string_view token, int status = 200, std::string_view problem = {});
    static Response done(const Wording& words);
    static Response failure(const Wording& words, int status, std::string_view message);

    static std::string escape(std::string_view text);

private:
    static Response page(const Wording& words, int status, std::string_view title, const std::string& content);
};

}
