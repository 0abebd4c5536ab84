/*
 * Builds the message by appending to one string: the common headers first, then either the text
 * alone or a multipart body holding the text and the attachments. Small helpers prepare each
 * piece, taking line breaks out of header values and normalizing them in the body. Each render()
 * reads the clock and draws a new Message-ID, so two renderings of one mail differ.
 */
#include "store/server/accounts/Mail.h"

#include "store/server/accounts/SecretToken.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

namespace store::server {

namespace {

// Removing the line breaks joins the pieces: "Hi\r\nBcc: x" becomes "HiBcc: x", still a single
// header line.
std::string headerValue(const std::string& text)
{
    std::string clean;
    for (char c : text)
        if (c != '\r' && c != '\n')
            clean += c;
    return clean;
}

// A header's text beyond ASCII (a subject in Spanish) as one RFC 2047 encoded word, which
// every mail reader shows as the text it stands for.
std::string encodedWhereNeeded(const std::string& text)
{
    bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return text;
    // The length macro counts the terminating NUL that libsodium writes: 5 bytes need 9 characters
    // here, and the resize below cuts them to 8.
    std::string encoded(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    encoded.resize(std::strlen(encoded.c_str()));
    return "=?UTF-8?B?" + encoded + "?=";
}

// Dropping each CR and expanding each LF gives "a\r\nb" and "a\nb" the same result, "a\r\nb\r\n",
// without doubling a CR.
std::string crlfLines(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r')
            continue;
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    // The text must end its last line, because in a multipart message the next boundary has to
    // start a line of its own. An empty body becomes one CRLF.
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)
        out += "\r\n";
    return out;
}

std::string base64(std::string_view bytes)
{
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
        sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1); // its NUL
    return text;
}

// Base64 in lines of 76 characters, as MIME bodies are.
std::string base64Lines(std::string_view bytes)
{
    std::string text = base64(bytes);
    std::string lines;
    // 100 bytes encode to 136 characters, so they give lines of 76 and 60. No bytes give no lines.
    for (std::size_t at = 0; at < text.size(); at += 76)
        lines += text.substr(at, 76) + "\r\n";
    return lines;
}

std::string rfc5322Now()
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // gmtime_r fills the caller's own struct, so threads do not share a result, and yields UTC,
    // which is why the offset in the format is fixed.
    gmtime_r(&now, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

std::string domainOf(const std::string& address)
{
    auto at = address.rfind('@');
    // The fallback keeps a right-hand side in the Message-ID when the sender has no "@".
    return at == std::string::npos ? "localhost" : address.substr(at + 1);
}

}

std::string Mail::render() const
{
    std::string message;
    message += "Date: " + rfc5322Now() + "\r\n";
    message += "From: " + headerValue(from) + "\r\n";
    message += "To: " + headerValue(to) + "\r\n";
    message += "Subject: " + encodedWhereNeeded(headerValue(subject)) + "\r\n";
    message += "Message-ID: <" + SecretToken::generate().text + "@" + headerValue(domainOf(from)) + ">\r\n";
    message += "MIME-Version: 1.0\r\n";
    // The blank line ends a header block: the message's own without attachments, the first part's
    // with them. The same string therefore serves both forms.
    std::string text = "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + crlfLines(body);
    if (attachments.empty())
        return message + text;
    // A random boundary keeps a line of the body from being taken for a separator.
    std::string boundary = "zelvio-" + SecretToken::generate().text;
    message += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    message += "--" + boundary + "\r\n" + text;
    for (const auto& attachment : attachments) {
        message += "--" + boundary + "\r\n";
        message += "Content-Type: " + headerValue(attachment.contentType) + "\r\n";
        message += "Content-Disposition: attachment; filename=\"" + headerValue(attachment.name) + "\"\r\n";
        message += "Content-Transfer-Encoding: base64\r\n\r\n";
        message += base64Lines(attachment.bytes);
    }
    return message + "--" + boundary + "--\r\n";
}

}
