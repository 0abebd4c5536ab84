#include "store/client/detail/Transport.h"

#include "store/common/CurlHandles.h"

#include "base/FileDescriptor.h"
#include "base/Log.h"
#include "kit/RunLoop.h"

#include <curl/curl.h>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace store::detail {

namespace {

// Answers are kept open for the next requests: enough for a screen's burst of queries
// (the joined list starts one per event) to find its connections still there. libcurl's
// own default follows the number of transfers in flight, so it closed most of them as
// soon as a burst drained. There is no cap per host: with HTTP/1.1 a capped burst waits
// for connections to free up, and capping at 16 made a burst of 100 slower and costlier.
constexpr long keptConnections = 128;

// curl_global_init is not thread-safe on every build of libcurl; do it once, early.
void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Pending {
    HttpRequest request;
    HttpArrival completion;
};

// A transfer in flight; owns its curl handle and everything curl points into.
struct Transfer {
    HttpRequest request;
    HttpArrival completion;
    CurlEasy easy;
    CurlList headers;
    HttpResponse response;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

// Files are at most 10 MiB and answers at most 1,000 records; anything far larger is not
// an answer of the store's, and is not held in memory.
constexpr std::size_t maximumAnswerSize = 64 * 1024 * 1024;

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target)
{
    auto* transfer = static_cast<Transfer*>(target);
    if (transfer->response.body.size() + size * count > maximumAnswerSize) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->response.body.append(data, size * count);
    return size * count;
}

void deliver(HttpArrival arrival, base::Result<HttpResponse> result)
{
    auto onMainThread = arrival(std::move(result));
    arrival = nullptr;
    kit::RunLoop::main().post(std::move(onMainThread));
}

HttpArrival arrivalFor(HttpCompletion completion)
{
    return [completion = std::move(completion)](base::Result<HttpResponse> result) mutable {
        return std::function<void()>([completion = std::move(completion), result = std::move(result)]() mutable {
            completion(std::move(result));
        });
    };
}

// The connection was made but ended before a whole answer came back.
bool isDropped(CURLcode code)
{
    return code == CURLE_GOT_NOTHING || code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR || code == CURLE_PARTIAL_FILE;
}

// A sentence for the person; libcurl's own words go to the diagnostic log.
base::Error transferError(CURLcode code, const char* errorText, const HttpRequest& request)
{
    std::string detail = errorText[0] ? errorText : curl_easy_strerror(code);
    base::log("store client: " + request.method + " " + request.url + " failed: " + detail + " (libcurl " +
              std::to_string(int(code)) + ")");
    if (code == CURLE_OPERATION_TIMEDOUT)
        return {base::ErrorCode::timedOut, "store.timeout", "The store took too long to answer. Try again in a moment."};
    if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE || code == CURLE_SSL_CERTPROBLEM)
        return {base::ErrorCode::unavailable, "store.unreachable",
                "Zelvio did not connect: the store's certificate could not be verified, so it may not be the store it "
                "claims to be."};
    if (isDropped(code))
        return {base::ErrorCode::unavailable, "store.unreachable",
                "The connection to the store broke off before it answered. Try again."};
    return {base::ErrorCode::unavailable, "store.unreachable", "Zelvio could not reach the store. Check your connection and try again."};
}

}

base::Error shutDownError()
{
    return {base::ErrorCode::unavailable, "store.shutdown", "The store client was shut down."};
}

class Transport::Worker {
public:
    explicit Worker(TransportSettings settings)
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
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = m_wakeup.get();
        ::epoll_ctl(m_poller.get(), EPOLL_CTL_ADD, m_wakeup.get(), &event);
        m_thread = std::thread([this] { run(); });
    }

    ~Worker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        wake();
        m_thread.join();
    }

    void send(HttpRequest request, HttpArrival completion)
    {
        bool wasEmpty = false;
        {
            std::lock_guard lock(m_mutex);
            if (!m_stopping) {
                wasEmpty = m_incoming.empty();
                m_incoming.push_back({std::move(request), std::move(completion)});
                completion = nullptr;
            }
        }
        // A burst of requests (a list's hundred photos) wakes the worker once: while the
        // queue holds anything a wake-up is already pending, since the worker reads its
        // wake-up before it takes the queue.
        if (completion)
            deliver(std::move(completion), shutDownError());
        else if (wasEmpty)
            wake();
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
            actOnDueTimer();
            int ready = ::epoll_wait(m_poller.get(), events.data(), static_cast<int>(events.size()), waitMilliseconds());
            for (int i = 0; i < ready; ++i) {
                int descriptor = events[static_cast<std::size_t>(i)].data.fd;
                if (descriptor == m_wakeup.get()) {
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

    void act(curl_socket_t socket, int what)
    {
        int running = 0;
        curl_multi_socket_action(m_multi.get(), socket, what, &running);
        collectFinished();
    }

    void actOnDueTimer()
    {
        if (m_timerDue && *m_timerDue <= Clock::now()) {
            m_timerDue.reset();
            act(CURL_SOCKET_TIMEOUT, 0);
        }
    }

    // Until curl's next timeout, at most a second (a stop request also wakes the loop).
    int waitMilliseconds() const
    {
        if (!m_timerDue)
            return 1000;
        auto left = std::chrono::ceil<std::chrono::milliseconds>(*m_timerDue - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, 1000));
    }

    static int curlEvents(std::uint32_t events)
    {
        int what = 0;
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
        if (::epoll_ctl(self.m_poller.get(), EPOLL_CTL_MOD, socket, &event) != 0)
            ::epoll_ctl(self.m_poller.get(), EPOLL_CTL_ADD, socket, &event);
        return 0;
    }

    static int onTimer(CURLM*, long milliseconds, void* worker)
    {
        auto& self = *static_cast<Worker*>(worker);
        if (milliseconds < 0)
            self.m_timerDue.reset();
        else
            self.m_timerDue = Clock::now() + std::chrono::milliseconds(milliseconds);
        return 0;
    }

    // Moves newly sent requests into curl; false once the transport is stopping.
    bool takeIncoming()
    {
        std::deque<Pending> incoming;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return false;
            incoming.swap(m_incoming);
        }
        for (auto& pending : incoming)
            start(std::move(pending));
        return true;
    }

    void start(Pending pending)
    {
        auto transfer = std::make_unique<Transfer>();
        transfer->request = std::move(pending.request);
        transfer->completion = std::move(pending.completion);
        transfer->easy.reset(curl_easy_init());
        if (!transfer->easy || !configure(*transfer)) {
            base::log("store client: " + transfer->request.method + " " + transfer->request.url + " could not be prepared");
            deliver(std::move(transfer->completion),
                    base::Error{base::ErrorCode::unavailable, "store.unreachable", "Zelvio could not reach the store. Check your connection and try again."});
            return;
        }
        CURL* easy = transfer->easy.get();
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
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.method == "GET")
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        else if (request.method != "DELETE" || !request.body.empty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers.get());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(m_settings.timeout.count()));
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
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
        curl_multi_remove_handle(m_multi.get(), easy);
        if (transfer->tooLarge) {
            deliver(std::move(transfer->completion),
                    base::Error{base::ErrorCode::internal, "store.malformed_answer", "The store's answer was too large."});
            return;
        }
        if (code != CURLE_OK) {
            deliver(std::move(transfer->completion), transferError(code, transfer->errorText, transfer->request));
            return;
        }
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer->response.status);
        deliver(std::move(transfer->completion), std::move(transfer->response));
    }

    void abandonAll()
    {
        for (auto& [easy, transfer] : m_transfers) {
            curl_multi_remove_handle(m_multi.get(), easy);
            deliver(std::move(transfer->completion), shutDownError());
        }
        m_transfers.clear();
        std::lock_guard lock(m_mutex);
        for (auto& pending : m_incoming)
            deliver(std::move(pending.completion), shutDownError());
        m_incoming.clear();
    }

    TransportSettings m_settings;
    base::FileDescriptor m_poller;
    base::FileDescriptor m_wakeup;
    std::optional<Clock::time_point> m_timerDue;
    CurlMulti m_multi;
    std::map<CURL*, std::unique_ptr<Transfer>> m_transfers;
    std::mutex m_mutex;
    std::deque<Pending> m_incoming;
    bool m_stopping = false;
    std::thread m_thread;
};

Transport::Transport(TransportSettings settings) : m_worker(std::make_unique<Worker>(std::move(settings))) {}

Transport::~Transport() = default;

void Transport::send(HttpRequest request, HttpCompletion completion)
{
    m_worker->send(std::move(request), arrivalFor(std::move(completion)));
}

void Transport::sendReading(HttpRequest request, HttpArrival arrival)
{
    m_worker->send(std::move(request), std::move(arrival));
}

}
