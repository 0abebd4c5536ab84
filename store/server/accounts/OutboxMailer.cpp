/*
 * Renders each mail into a new file named after the time and a random part, and reports a folder
 * or write failure as an error result for the caller to handle.
 */
#include "store/server/accounts/OutboxMailer.h"

#include "base/Log.h"
#include "store/common/AtomicFile.h"
#include "store/server/accounts/SecretToken.h"
#include "store/server/database/WallClock.h"

namespace store::server {

namespace {

std::string fileStem()
{
    // A random part keeps two mails of the same millisecond apart; it is not the token.
    return std::to_string(nowMilliseconds()) + "-" + SecretToken::generate().text.substr(0, 12);
}

}

OutboxMailer::OutboxMailer(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
}

base::Result<void> OutboxMailer::deliver(const Mail& mail)
{
    std::error_code error;
    // Done for each mail, so a folder removed while the service runs is made again. An existing
    // folder is no error, and the error_code overload reports failures of the file system without
    // throwing.
    std::filesystem::create_directories(m_folder, error);
    if (error)
        return base::Error{base::ErrorCode::unavailable, "mail_failed", "The outbox folder " + m_folder.string() + " cannot be created: " + error.message() + "."};

    std::filesystem::path file = m_folder / (fileStem() + ".eml");
    if (auto written = writeFileAtomically(file, mail.render()); !written)
        return base::Error{base::ErrorCode::unavailable, "mail_failed", "The mail could not be written to the outbox (" + written.error().message + ")."};
    base::log("mail: wrote " + file.string());
    return {};
}

std::string OutboxMailer::description() const
{
    return "outbox folder " + m_folder.string();
}

}
