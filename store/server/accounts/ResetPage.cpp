/*
 * Builds the complete HTML responses of the password reset: the form, the confirmation and the
 * failure notice. Each public builder translates its texts, escapes them into a content fragment
 * and hands that to page(), which adds the shared document frame and the protective headers. No
 * state is kept between calls.
 */
#include "store/server/accounts/ResetPage.h"

namespace store::server {

namespace {

constexpr std::string_view style =
    "body{font-family:system-ui,sans-serif;max-width:26rem;margin:3rem auto;padding:0 1rem;color:#222}"
    "h1{font-size:1.4rem}label{display:block;margin:.8rem 0 .3rem}"
    "input{width:100%;padding:.5rem;font-size:1rem;box-sizing:border-box}"
    "button{margin-top:1rem;padding:.6rem 1.2rem;font-size:1rem}"
    ".problem{color:#a00}";

}

// Works byte by byte, so multi-byte UTF-8 text passes through unchanged. Both kinds of quote are
// replaced too, because form() puts the result inside a quoted attribute. For example, a<"b"
// becomes a&lt;&quot;b&quot;.
std::string ResetPage::escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

Response ResetPage::form(const Wording& words, std::string_view token, int status, std::string_view problem)
{
    // The title stays unescaped here because page() escapes it again for the title element;
    // escaping it twice would show entities such as &amp; to the reader.
    std::string title = words.said("Choose a new password");
    std::string content = "<h1>" + escape(title) + "</h1>\n";
    // The problem is passed in English and translated here, so callers hand over one of the marked
    // constants, not a text already translated.
    if (!problem.empty())
        content += "<p class=\"problem\" id=\"problem\">" + escape(words.said(problem)) + "</p>\n";
    // A relative action posts back to this very link, also behind a path prefix.
    content += "<form method=\"post\" action=\"" + escape(token) + "\" id=\"reset\">\n"
               "<label for=\"password\">" + escape(words.said("New password")) + "</label>\n"
               "<input type=\"password\" id=\"password\" name=\"password\" required autocomplete=\"new-password\">\n"
               "<label for=\"confirmation\">" + escape(words.said("Type it again")) + "</label>\n"
               "<input type=\"password\" id=\"confirmation\" name=\"confirmation\" required autocomplete=\"new-password\">\n"
               "<button type=\"submit\">" + escape(words.said("Set password")) + "</button>\n"
               "</form>\n";
    return page(words, status, title, content);
}

Response ResetPage::done(const Wording& words)
{
    std::string title = words.said("Password changed");
    return page(words, 200, title,
        "<h1>" + escape(title) + "</h1>\n<p id=\"done\">"
            + escape(words.said("Your password has been changed. Log in with it in the app; "
                                "every earlier log-in of this account has been ended."))
            + "</p>\n");
}

Response ResetPage::failure(const Wording& words, int status, std::string_view message)
{
    std::string title = words.said("Password not changed");
    return page(words, status, title,
        "<h1>" + escape(title) + "</h1>\n<p class=\"problem\" id=\"problem\">" + escape(words.said(message)) + "</p>\n");
}

// Inserts `content` as it is, since it holds markup; callers must escape every text they put into
// it. `title` is plain text and is escaped here.
Response ResetPage::page(const Wording& words, int status, std::string_view title, const std::string& content)
{
    std::string body = "<!DOCTYPE html>\n<html lang=\"" + words.language() + "\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<meta name=\"referrer\" content=\"no-referrer\">\n<title>"
        + escape(title) + " - Zelvio</title>\n<style>" + std::string(style) + "</style>\n</head>\n<body>\n" + content
        + "</body>\n</html>\n";
    Response response = Response::html(status, std::move(body));
    // The inline style element needs 'unsafe-inline' once default-src is 'none'. form-action,
    // frame-ancestors and base-uri do not fall back to default-src, so each has to be named;
    // without 'self' for form-action the browser would refuse to submit the form.
    response.headers["Content-Security-Policy"] =
        "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'";
    response.headers["Referrer-Policy"] = "no-referrer";
    response.headers["Cache-Control"] = "no-store";
    response.headers["X-Content-Type-Options"] = "nosniff";
    // Repeats frame-ancestors for browsers that know only this older header.
    response.headers["X-Frame-Options"] = "DENY";
    return response;
}

}
