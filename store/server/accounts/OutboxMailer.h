#pragma once

// OutboxMailer: writes each mail as one RFC 5322 .eml file into a folder, for a machine
// without a mail server or for a person who wants to read what the service sends.
//
// A file appears whole or not at all: the message is written to a hidden temporary file
// in the same folder, flushed to disk, and renamed to "<time>-<random>.eml". Each mail
// logs one line naming its file. Files are readable by the service's user only.

#include "store/server/accounts/Mailer.h"

namespace store::server {

class OutboxMailer : public Mailer {
public:
    explicit OutboxMailer(std::filesystem::path folder);

    base::Result<void> deliver(const Mail& mail) override;
    std::string description() const override;

private:
    std::filesystem::path m_folder;
};

}
