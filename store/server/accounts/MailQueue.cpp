/*
 * Runs makers and deliveries one after another on a pool with a single worker. Both forms of
 * post() end up as a maker, which send() runs before delivering its mails in order. The outcome
 * counters are atomic because posting threads, the worker and collectMetrics() touch them
 * concurrently.
 */
#include "store/server/accounts/MailQueue.h"

#include "base/Log.h"

namespace store::server {

namespace {

std::string domainOf(const std::string& address)
{
    auto at = address.rfind('@');
    return at == std::string::npos ? std::string("?") : address.substr(at + 1);
}

}

MailQueue::MailQueue(std::unique_ptr<Mailer> mailer, std::size_t capacity)
    : m_mailer(std::move(mailer))
    , m_sender(1, capacity)
{
}

// m_sender is the last member and so is destroyed first, while the mailer and the counters its
// jobs use still exist.
MailQueue::~MailQueue() = default;

void MailQueue::stop()
{
    m_sender.stop();
}

bool MailQueue::post(Mail mail)
{
    return post([mail = std::move(mail)] { return std::vector<Mail>{mail}; });
}

bool MailQueue::post(MailMaker maker)
{
    bool queued = m_sender.trySubmit([this, maker = std::move(maker)] { send(maker); });
    if (!queued) {
        // This counts refused posts: a refused maker adds one, however many mails it would have
        // made.
        ++m_dropped;
        base::log("mail: queue full or stopped, a mail was dropped");
    }
    return queued;
}

void MailQueue::send(const MailMaker& maker) const
{
    for (const Mail& mail : maker()) {
        auto delivered = m_mailer->deliver(mail);
        if (delivered) {
            ++m_sent;
            continue;
        }
        // A failure does not end the loop, so the maker's remaining mails are still tried.
        ++m_failed;
        base::log("mail: to a recipient at " + domainOf(mail.to) + " failed: " + delivered.error().message);
    }
}

void MailQueue::collectMetrics(MetricFamilies& families) const
{
    families.push_back(pulledFamily("zelvio_mails_total",
        "Mails by what became of them: sent, failed (the mailer refused it), dropped (the queue was full).",
        prometheus::MetricType::Counter,
        {{{{"outcome", "sent"}}, static_cast<double>(m_sent.load())},
            {{{"outcome", "failed"}}, static_cast<double>(m_failed.load())},
            {{{"outcome", "dropped"}}, static_cast<double>(m_dropped.load())}}));
}

}
