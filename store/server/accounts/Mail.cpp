#include "store/server/accounts/Mail.h"

#include "store/server/accounts/SecretToken.h"

#include <chrono>
#include <ctime>

namespace store::server {

namespace {

std::string headerValue(const std::string& text)
{
    std::string clean;
    for (char c : text)
        if (c != '\r' && c != '\n')
            clean += c;
    return clean;
}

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
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)
        out += "\r\n";
    return out;
}

std::string rfc5322Now()
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

std::string domainOf(const std::string& address)
{
    auto at = address.rfind('@');
    return at == std::string::npos ? "localhost" : address.substr(at + 1);
}

}

std::string Mail::render() const
{
    std::string message;
    message += "Date: " + rfc5322Now() + "\r\n";
    message += "From: " + headerValue(from) + "\r\n";
    message += "To: " + headerValue(to) + "\r\n";
    message += "Subject: " + headerValue(subject) + "\r\n";
    message += "Message-ID: <" + SecretToken::generate().text + "@" + headerValue(domainOf(from)) + ">\r\n";
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: text/plain; charset=utf-8\r\n";
    message += "Content-Transfer-Encoding: 8bit\r\n";
    message += "\r\n";
    message += crlfLines(body);
    return message;
}

}
