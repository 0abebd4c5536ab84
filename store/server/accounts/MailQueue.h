#pragma once

// MailQueue: sends mail on a thread of its own, so that a slow or absent SMTP server never
// holds up a request, and so that a request's answer never depends on whether its mail
// went out (a reset request for a known address answers exactly as one for an unknown
// address).
//
//   MailQueue queue(std::move(mailer));
//   queue.post(mail);                                   // returns at once
//   queue.post([=] { return mailsWorthSending(); });    // the mails are made on the queue's thread
//
// Making mails on the queue's thread keeps the cost of finding out whom to write to (and
// of storing what the mails refer to) out of the request, so the request's answer takes
// the same time whether or not anybody gets a mail.
//
// A failed delivery is logged (the mailer's message, the recipient's domain only) and
// dropped. At most `capacity` mails wait beyond the one being sent; beyond that a post is
// refused and logged. The destructor sends what is waiting, then stops.

#include "store/server/accounts/Mailer.h"
#include "store/server/http/WorkPool.h"
#include "store/server/metrics/Metrics.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace store::server {

class MailQueue {
public:
    explicit MailQueue(std::unique_ptr<Mailer> mailer, std::size_t capacity = 1000);
    ~MailQueue();
    MailQueue(const MailQueue&) = delete;
    MailQueue& operator=(const MailQueue&) = delete;

    using MailMaker = std::function<std::vector<Mail>()>;

    // Whether the mail was queued.
    bool post(Mail mail);
    // Whether the maker was queued; it runs on the queue's thread, in turn with the mails.
    bool post(MailMaker maker);

    // Sends what is waiting, then ends the thread; later posts are refused. The destructor
    // does the same; call it early when the makers use objects that die first.
    void stop();

    const Mailer& mailer() const { return *m_mailer; }

    // zelvio_mails_total: the mails sent, failed and dropped so far.
    void collectMetrics(MetricFamilies& families) const;

private:
    void send(const MailMaker& maker) const;

    std::unique_ptr<Mailer> m_mailer;
    mutable std::atomic<std::uint64_t> m_sent{0};
    mutable std::atomic<std::uint64_t> m_failed{0};
    std::atomic<std::uint64_t> m_dropped{0};
    WorkPool m_sender;
};

}
