/*
 * Sends one mail per call through a fresh libcurl handle. deliver() renders the mail into memory,
 * sets the envelope and connection options, and blocks while libcurl pulls the text through
 * readUpload(). A failed transfer comes back as an error value carrying libcurl's own description.
 */
#include "store/server/accounts/SmtpMailer.h"

#include "net/CurlHandles.h"

#include <memory>

namespace store::server {

namespace {


// The rendered mail and how much of it libcurl has already taken. It must outlive the transfer,
// because libcurl holds only a pointer to it.
struct Upload {
    std::string bytes;
    std::size_t offset = 0;
};

// Called by libcurl until it returns 0, which marks the end of the data. With 20 bytes and room
// for 16, the calls return 16, 4 and 0.
std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* userData)
{
    auto* upload = static_cast<Upload*>(userData);
    std::size_t room = size * count;
    std::size_t left = upload->bytes.size() - upload->offset;
    std::size_t n = left < room ? left : room;
    upload->bytes.copy(buffer, n, upload->offset);
    upload->offset += n;
    return n;
}

long useSslOption(Mailer::StartTls startTls)
{
    switch (startTls) {
    case Mailer::StartTls::off:
        return CURLUSESSL_NONE;
    case Mailer::StartTls::required:
        return CURLUSESSL_ALL;
    case Mailer::StartTls::ifOffered:
        break;
    }
    // With this value libcurl goes on unencrypted when the server offers no TLS, whereas
    // CURLUSESSL_ALL makes the transfer fail.
    return CURLUSESSL_TRY;
}

std::string envelopeAddress(const std::string& address)
{
    return "<" + address + ">";
}

}

SmtpMailer::SmtpMailer(Settings settings)
    : m_settings(std::move(settings))
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

base::Result<void> SmtpMailer::deliver(const Mail& mail)
{
    net::CurlEasy curl(curl_easy_init());
    if (!curl)
        return base::Error{base::ErrorCode::unavailable, "mail_failed", "The mail could not be sent: no SMTP client available."};
    net::CurlList recipients;
    (void)net::appendLine(recipients, envelopeAddress(mail.to).c_str());
    Upload upload{mail.render()};
    std::string from = envelopeAddress(mail.from);

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, m_settings.smtpUrl.c_str());
    // Keeps a mistyped URL with another scheme from being used as some other kind of transfer.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(handle, CURLOPT_USE_SSL, useSslOption(m_settings.startTls));
    if (!m_settings.caFile.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, m_settings.caFile.c_str());
    // Without a configured user name these options stay unset, so credentials in the URL's user
    // part still apply.
    if (!m_settings.username.empty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, m_settings.username.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, m_settings.password.c_str());
    }
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
    // libcurl does not copy this list, so `recipients` has to live until the transfer is over; the
    // string options above are copied.
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.bytes.size()));
    // Limits the whole transfer, connecting included, and not just a silent stretch; libcurl reads
    // 0 as no limit.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(m_settings.timeout.count()));
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a process with several
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);

    CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK)
        return base::Error{base::ErrorCode::unavailable, "mail_failed", std::string("The mail could not be sent over SMTP: ") + curl_easy_strerror(code) + "."};
    return {};
}

std::string SmtpMailer::description() const
{
    return "SMTP server " + redactedUrl(m_settings.smtpUrl);
}

std::string SmtpMailer::redactedUrl(const std::string& url)
{
    auto scheme = url.find("://");
    std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    auto pathStart = url.find('/', hostStart);
    auto at = url.rfind('@', pathStart == std::string::npos ? url.size() : pathStart);
    if (at == std::string::npos || at < hostStart)
        return url;
    return url.substr(0, hostStart) + url.substr(at + 1);
}

}
