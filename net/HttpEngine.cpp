/*
 * Drives libcurl's multi interface from one thread that sleeps in epoll. Callers leave requests in
 * a queue under a mutex and wake the thread through an eventfd. The thread hands them to curl as
 * room allows, watches the sockets and the timeout curl asks for, and collects what has finished.
 * Callbacks run with the mutex released, so one may start or cancel other transfers. Stopping ends
 * the loop, after which everything still in flight or waiting is told so.
 */
#include "net/HttpEngine.h"

#include "net/CurlHandles.h"

#include "base/FileDescriptor.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace net {

namespace {

// Answers are kept open for the next requests: enough for a screen's burst of queries
// (the joined list starts one per event) to find its connections still there. libcurl's
// own default follows the number of transfers in flight, so it closed most of them as
// soon as a burst drained. There is no cap per host: with HTTP/1.1 a capped burst waits
// for connections to free up, and capping at 16 made a burst of 100 slower and costlier.
constexpr long keptConnections = 128;

constexpr const char* stoppedText = "The HTTP engine has stopped";

// curl_global_init is not thread-safe on every build of libcurl; do it once, early.
void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Pending {
    HttpEngine::TransferId id = 0;
    HttpRequest request;
    TransferDone done;
};

// A transfer in flight; owns its curl handle and everything curl points into.
struct Transfer {
    HttpRequest request;
    TransferDone done;
    std::size_t maximumAnswerSize = 0;
    CurlEasy easy;
    CurlList headers;
    HttpResponse response;
    // Set by appendBody(), because curl itself reports a refused chunk only as a write error.
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

// Returning 0 for a chunk with data in it makes curl abort the transfer. With a limit of 100 bytes
// and 90 held, a chunk of 10 is taken and one of 11 is refused whole.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target)
{
    auto* transfer = static_cast<Transfer*>(target);
    if (transfer->response.body.size() + size * count > transfer->maximumAnswerSize) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->response.body.append(data, size * count);
    return size * count;
}

// The callback is moved out and the original emptied before the call, so the same slot cannot be
// called twice, and whatever the callback captured is released on return.
void tell(TransferDone& done, HttpOutcome outcome)
{
    TransferDone once = std::move(done);
    done = nullptr;
    once(std::move(outcome));
}

// For failures the engine decides on itself: the curl code is 0, and the summary serves as the
// detail too.
TransferFailure failure(FailureKind kind, std::string summary, const HttpRequest& request)
{
    return TransferFailure{kind, summary, summary, 0, request.method + " " + request.url};
}

// Codes not listed, such as a failed name lookup or a refused connection, count as unreachable.
FailureKind kindOf(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return FailureKind::timedOut;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return FailureKind::certificateRejected;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return FailureKind::droppedConnection;
    default:
        return FailureKind::unreachable;
    }
}

TransferFailure transferFailure(CURLcode code, const char* errorText, const HttpRequest& request)
{
    // curl may leave its error buffer empty; the general words for the code then stand in as the
    // detail.
    std::string summary = curl_easy_strerror(code);
    return TransferFailure{kindOf(code), summary, errorText[0] ? errorText : summary, int(code),
                           request.method + " " + request.url};
}

}

class HttpEngine::Worker {
public:
    explicit Worker(EngineSettings settings)
        : m_settings(std::move(settings))
        , m_poller(::epoll_create1(EPOLL_CLOEXEC))
        , m_wakeup(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        initialiseCurlOnce();
        m_multi.reset(curl_multi_init());
        curl_multi_setopt(m_multi.get(), CURLMOPT_MAXCONNECTS, keptConnections);
        curl_multi_setopt(m_multi.get(), CURLMOPT_SOCKETFUNCTION, &Worker::onSocket);
        curl_multi_setopt(m_multi.get(), CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(m_multi.get(), CURLMOPT_TIMERFUNCTION, &Worker::onTimer);
        curl_multi_setopt(m_multi.get(), CURLMOPT_TIMERDATA, this);
        // The wake-up descriptor sits in the same set as curl's sockets, so a single wait covers
        // new requests, a stop and network traffic.
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = m_wakeup.get();
        ::epoll_ctl(m_poller.get(), EPOLL_CTL_ADD, m_wakeup.get(), &event);
        // Started last, once everything run() uses is in place.
        m_thread = std::thread([this] { run(); });
    }

    ~Worker()
    {
        {
            // The flag is set before the wake-up, so the worker sees it when it next calls
            // takeIncoming(). The join lasts until abandonAll() has told the remaining transfers,
            // so no thread uses the members when they are destroyed. A thread cannot join itself,
            // so the engine must not be destroyed from a callback on its own thread.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        wake();
        m_thread.join();
    }

    TransferId start(HttpRequest request, TransferDone done)
    {
        TransferId id = 0;
        bool wasEmpty = false;
        {
            std::lock_guard lock(m_mutex);
            // Ids count up from 1, and a request refused because the engine is stopping gets one
            // too.
            id = ++m_lastId;
            if (!m_stopping) {
                wasEmpty = m_incoming.empty();
                m_incoming.push_back({id, std::move(request), std::move(done)});
                // A moved-from function may still hold something, so it is emptied here; a filled
                // `done` below then means that the request was refused.
                done = nullptr;
            }
        }
        // A burst of requests (a list's hundred photos) wakes the worker once: while the
        // queue holds anything a wake-up is already pending, since the worker reads its
        // wake-up before it takes the queue.
        if (done)
            tell(done, failure(FailureKind::stopped, stoppedText, request));
        else if (wasEmpty)
            wake();
        return id;
    }

    bool cancel(TransferId id)
    {
        std::optional<Pending> cancelled;
        {
            std::lock_guard lock(m_mutex);
            auto found = std::find_if(m_incoming.begin(), m_incoming.end(), [id](const Pending& p) { return p.id == id; });
            if (found == m_incoming.end())
                return false;
            cancelled = std::move(*found);
            m_incoming.erase(found);
        }
        // Told after the lock is released and before cancel() returns. Calling it under the lock
        // would deadlock a callback that starts another transfer.
        tell(cancelled->done, failure(FailureKind::cancelled, "The transfer was cancelled", cancelled->request));
        return true;
    }

private:
    using Clock = std::chrono::steady_clock;

    void wake()
    {
        std::uint64_t one = 1;
        (void)!::write(m_wakeup.get(), &one, sizeof one);
    }

    // The socket interface: curl is told only about the sockets that are ready, so a
    // burst of transfers costs one step per ready socket instead of one pass over every
    // transfer (and a poll of each of their sockets) per wake-up.
    void run()
    {
        std::array<epoll_event, 64> events{};
        while (takeIncoming()) {
            // Adding a handle makes curl ask for an almost immediate timeout, and the transfer
            // gets going when that is acted on. Checking before the wait keeps new transfers from
            // sitting through it.
            actOnDueTimer();
            // The set is level-triggered, so sockets beyond the 64 that fit are reported by a
            // later wait. An interrupted wait gives -1, which skips the loop below.
            int ready = ::epoll_wait(m_poller.get(), events.data(), static_cast<int>(events.size()), waitMilliseconds());
            for (int i = 0; i < ready; ++i) {
                int descriptor = events[static_cast<std::size_t>(i)].data.fd;
                if (descriptor == m_wakeup.get()) {
                    // One read takes the whole count and resets it to zero, so wake-ups that piled
                    // up cost a single round.
                    std::uint64_t count = 0;
                    (void)!::read(m_wakeup.get(), &count, sizeof count);
                    continue;
                }
                act(descriptor, curlEvents(events[static_cast<std::size_t>(i)].events));
            }
            actOnDueTimer();
        }
        abandonAll();
    }

    // Any step may complete transfers, so finished ones are collected after each.
    void act(curl_socket_t socket, int what)
    {
        int running = 0;
        curl_multi_socket_action(m_multi.get(), socket, what, &running);
        collectFinished();
    }

    void actOnDueTimer()
    {
        if (m_timerDue && *m_timerDue <= Clock::now()) {
            // Cleared before the call, since curl may set its next timeout from within it through
            // onTimer(); clearing afterwards would lose that one.
            m_timerDue.reset();
            act(CURL_SOCKET_TIMEOUT, 0);
        }
    }

    // Until curl's next timeout, at most a second (a stop request also wakes the loop).
    int waitMilliseconds() const
    {
        if (!m_timerDue)
            return 1000;
        // Rounded up, because 0.4 ms cut down to 0 would make the loop spin until the timer is
        // due. A timer already past gives 0, and one 5 seconds away gives 1000.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(*m_timerDue - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, 1000));
    }

    static int curlEvents(std::uint32_t events)
    {
        int what = 0;
        // A hang-up is passed on as readable, so that curl reads and finds the end of the
        // connection itself.
        if (events & (EPOLLIN | EPOLLHUP))
            what |= CURL_CSELECT_IN;
        if (events & EPOLLOUT)
            what |= CURL_CSELECT_OUT;
        if (events & EPOLLERR)
            what |= CURL_CSELECT_ERR;
        return what;
    }

    static int onSocket(CURL*, curl_socket_t socket, int what, void* worker, void*)
    {
        auto& self = *static_cast<Worker*>(worker);
        if (what == CURL_POLL_REMOVE) {
            ::epoll_ctl(self.m_poller.get(), EPOLL_CTL_DEL, socket, nullptr);
            return 0;
        }
        epoll_event event{};
        event.events = (what & CURL_POLL_IN ? EPOLLIN : 0u) | (what & CURL_POLL_OUT ? EPOLLOUT : 0u);
        event.data.fd = socket;
        // curl calls again when its interest in a known socket changes, so modifying is tried
        // first; it fails for a socket not yet in the set, which is then added.
        if (::epoll_ctl(self.m_poller.get(), EPOLL_CTL_MOD, socket, &event) != 0)
            ::epoll_ctl(self.m_poller.get(), EPOLL_CTL_ADD, socket, &event);
        return 0;
    }

    static int onTimer(CURLM*, long milliseconds, void* worker)
    {
        auto& self = *static_cast<Worker*>(worker);
        // A negative value means that curl wants no timer. The callback only notes the time and
        // leaves the work to the loop, since stepping curl from inside its own callback could
        // recurse.
        if (milliseconds < 0)
            self.m_timerDue.reset();
        else
            self.m_timerDue = Clock::now() + std::chrono::milliseconds(milliseconds);
        return 0;
    }

    // Moves waiting requests into curl while there is room; false once the engine is
    // stopping.
    bool takeIncoming()
    {
        // Collected under the lock but begun after it, so neither curl nor the callback of a
        // request that cannot be prepared runs with the mutex held.
        std::deque<Pending> incoming;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return false;
            // With a limit of 3, 2 in flight and 4 waiting, one request is taken: 2 + 0 is below
            // 3, 2 + 1 is not. The rest need no wake-up of their own, as the loop comes back here
            // after each wait.
            while (!m_incoming.empty() && m_transfers.size() + incoming.size() < roomFor()) {
                incoming.push_back(std::move(m_incoming.front()));
                m_incoming.pop_front();
            }
        }
        for (auto& pending : incoming)
            begin(std::move(pending));
        return true;
    }

    // How many transfers may be in flight at once.
    std::size_t roomFor() const
    {
        return m_settings.maximumInFlight == 0 ? std::numeric_limits<std::size_t>::max() : m_settings.maximumInFlight;
    }

    void begin(Pending pending)
    {
        // Kept on the heap because configure() gives curl pointers into it (body, error buffer,
        // write target), which must stay put while the transfer moves into the map.
        auto transfer = std::make_unique<Transfer>();
        transfer->request = std::move(pending.request);
        transfer->done = std::move(pending.done);
        transfer->maximumAnswerSize = m_settings.maximumAnswerSize;
        transfer->easy.reset(curl_easy_init());
        if (!transfer->easy || !configure(*transfer)) {
            tell(transfer->done, failure(FailureKind::notPrepared, "libcurl could not take the request", transfer->request));
            return;
        }
        CURL* easy = transfer->easy.get();
        // Entered in the map before curl gets the handle, so that finish() can find its owner.
        m_transfers.emplace(easy, std::move(transfer));
        curl_multi_add_handle(m_multi.get(), easy);
    }

    bool configure(Transfer& transfer)
    {
        CURL* easy = transfer.easy.get();
        const HttpRequest& request = transfer.request;
        for (const auto& header : request.headers)
            (void)appendLine(transfer.headers, header.c_str());
        // An empty Expect keeps curl from waiting for "100 Continue" before a large body.
        (void)appendLine(transfer.headers, "Expect:");
        bool ok = curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // This changes only the method word; the options below decide about the body. A DELETE
        // without a body sends none, while a POST with an empty one sends a length of 0.
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.method == "GET")
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        else if (request.method != "DELETE" || !request.body.empty()) {
            // curl does not copy the body but reads it from the Transfer's own request. The
            // explicit size lets it contain zero bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers.get());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
        // Signals concern the whole process, so curl must not use them for timeouts on this
        // thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(m_settings.timeout.count()));
        if (m_settings.connectTimeout.count() > 0)
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.connectTimeout.count()));
        if (!m_settings.userAgent.empty())
            curl_easy_setopt(easy, CURLOPT_USERAGENT, m_settings.userAgent.c_str());
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 requires the certificate to name the host asked for; the peer check alone would accept
        // a valid certificate of another host.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_settings.certificateAuthorityFile.empty())
            curl_easy_setopt(easy, CURLOPT_CAINFO, m_settings.certificateAuthorityFile.c_str());
        return ok;
    }

    void collectFinished()
    {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi.get(), &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            // The message is no longer valid once finish() removes the handle, so its fields are
            // passed by value.
            finish(message->easy_handle, message->data.result);
        }
    }

    void finish(CURL* easy, CURLcode code)
    {
        auto found = m_transfers.find(easy);
        if (found == m_transfers.end())
            return;
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        m_transfers.erase(found);
        // The handle must leave the multi handle before the Transfer, and the easy handle with it,
        // is destroyed at the end of this method.
        curl_multi_remove_handle(m_multi.get(), easy);
        // Checked before the code, which for a refused chunk is a write error that kindOf() would
        // call unreachable.
        if (transfer->tooLarge) {
            tell(transfer->done, failure(FailureKind::answerTooLarge, "The answer was too large", transfer->request));
            return;
        }
        if (code != CURLE_OK) {
            tell(transfer->done, transferFailure(code, transfer->errorText, transfer->request));
            return;
        }
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer->response.status);
        // The header's text belongs to the easy handle, so it is copied into the response while
        // the handle lives.
        if (curl_header* retryAfter = nullptr;
            curl_easy_header(easy, "Retry-After", 0, CURLH_HEADER, -1, &retryAfter) == CURLHE_OK && retryAfter->value)
            transfer->response.retryAfter = retryAfter->value;
        tell(transfer->done, std::move(transfer->response));
    }

    // Runs on the engine's thread after the loop. With m_stopping set, start() queues nothing
    // more, so a single swap empties the queue for good.
    void abandonAll()
    {
        for (auto& [easy, transfer] : m_transfers) {
            curl_multi_remove_handle(m_multi.get(), easy);
            tell(transfer->done, failure(FailureKind::stopped, stoppedText, transfer->request));
        }
        m_transfers.clear();
        std::deque<Pending> waiting;
        {
            std::lock_guard lock(m_mutex);
            waiting.swap(m_incoming);
        }
        for (auto& pending : waiting)
            tell(pending.done, failure(FailureKind::stopped, stoppedText, pending.request));
    }

    EngineSettings m_settings;
    base::FileDescriptor m_poller;
    base::FileDescriptor m_wakeup;
    std::optional<Clock::time_point> m_timerDue;
    // Declared after the poller and the timer so that it is destroyed before them: closing kept
    // connections may still call onSocket(), which uses the poller.
    CurlMulti m_multi;
    std::map<CURL*, std::unique_ptr<Transfer>> m_transfers;
    // Guards m_incoming, m_lastId and m_stopping. The curl handles, the timer and the transfers
    // belong to the worker's thread while it runs.
    std::mutex m_mutex;
    std::deque<Pending> m_incoming;
    TransferId m_lastId = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

HttpEngine::HttpEngine(EngineSettings settings) : m_worker(std::make_unique<Worker>(std::move(settings))) {}

HttpEngine::~HttpEngine() = default;

HttpEngine::TransferId HttpEngine::start(HttpRequest request, TransferDone done)
{
    return m_worker->start(std::move(request), std::move(done));
}

bool HttpEngine::cancel(TransferId id)
{
    return m_worker->cancel(id);
}

}
