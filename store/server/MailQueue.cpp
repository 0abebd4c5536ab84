/*
 * Delivers mail on one background thread, so that post() returns without waiting for the mailer.
 * Posted makers wait in a bounded queue, and run() takes them in order, builds their mails and
 * delivers them. The mutex guards the queue and the stopping flag.
 */
#include "store/server/MailQueue.h"

#include "base/Log.h"

namespace store::server {

namespace {

// Used for the log, which names the recipient's domain and not the full address.
std::string domainOf(const std::string& address)
{
    auto at = address.rfind('@');
    return at == std::string::npos ? std::string("?") : address.substr(at + 1);
}

}

// The thread starts inside the initializer list, so the members run() uses must be declared before
// m_thread.
MailQueue::MailQueue(std::unique_ptr<Mailer> mailer, std::size_t capacity)
    : m_mailer(std::move(mailer))
    , m_capacity(capacity)
    , m_thread([this] { run(); })
{
}

MailQueue::~MailQueue()
{
    stop();
}

// Refuses new mail but waits until the queued mail has been tried. The joinable() test lets the
// destructor follow an explicit stop().
void MailQueue::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_mailArrived.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool MailQueue::post(Mail mail)
{
    return post([mail = std::move(mail)] { return std::vector<Mail>{mail}; });
}

bool MailQueue::post(MailMaker maker)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        if (m_waiting.size() >= m_capacity) {
            base::log("mail: queue full, a mail was dropped");
            return false;
        }
        m_waiting.push_back(std::move(maker));
    }
    m_mailArrived.notify_one();
    return true;
}

void MailQueue::run()
{
    for (;;) {
        MailMaker maker;
        {
            std::unique_lock lock(m_mutex);
            m_mailArrived.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            // The wait ends with an empty queue only when stopping, so this is the thread's one
            // way out.
            if (m_waiting.empty())
                return;
            maker = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        // Runs without the lock, so a slow maker or mailer does not block post().
        for (const Mail& mail : maker()) {
            auto delivered = m_mailer->deliver(mail);
            if (!delivered)
                base::log("mail: to a recipient at " + domainOf(mail.to) + " failed: " + delivered.error().message);
        }
    }
}

}
