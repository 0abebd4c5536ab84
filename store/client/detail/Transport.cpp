#include "store/client/detail/Transport.h"

#include "kit/RunLoop.h"

#include <curl/curl.h>

#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace store::detail {

namespace {

struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// curl_global_init is not thread-safe on every build of libcurl; do it once, early.
void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Pending {
    HttpRequest request;
    HttpCompletion completion;
};

// A transfer in flight; owns its curl handle and everything curl points into.
struct Transfer {
    HttpRequest request;
    HttpCompletion completion;
    EasyHandle easy;
    HeaderList headers;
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

void deliver(HttpCompletion completion, kit::Result<HttpResponse> result)
{
    kit::RunLoop::main().post(
        [completion = std::move(completion), result = std::move(result)]() mutable { completion(std::move(result)); });
}

kit::Error transferError(CURLcode code, const char* errorText)
{
    if (code == CURLE_OPERATION_TIMEDOUT)
        return {"store.timeout", "The store did not answer in time."};
    std::string detail = errorText[0] ? errorText : curl_easy_strerror(code);
    return {"store.unreachable", "The store could not be reached: " + detail};
}

}

kit::Error shutDownError()
{
    return {"store.shutdown", "The store client was shut down."};
}

class Transport::Worker {
public:
    explicit Worker(TransportSettings settings) : m_settings(std::move(settings))
    {
        initialiseCurlOnce();
        m_multi.reset(curl_multi_init());
        m_thread = std::thread([this] { run(); });
    }

    ~Worker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        curl_multi_wakeup(m_multi.get());
        m_thread.join();
    }

    void send(HttpRequest request, HttpCompletion completion)
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_stopping) {
                m_incoming.push_back({std::move(request), std::move(completion)});
                completion = nullptr;
            }
        }
        if (completion)
            deliver(std::move(completion), shutDownError());
        else
            curl_multi_wakeup(m_multi.get());
    }

private:
    void run()
    {
        while (takeIncoming()) {
            int running = 0;
            curl_multi_perform(m_multi.get(), &running);
            collectFinished();
            curl_multi_poll(m_multi.get(), nullptr, 0, 1000, nullptr);
        }
        abandonAll();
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
            deliver(std::move(transfer->completion),
                    kit::Error{"store.unreachable", "The store could not be reached: the request could not be prepared."});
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
            transfer.headers.reset(curl_slist_append(transfer.headers.release(), header.c_str()));
        // An empty Expect keeps curl from waiting for "100 Continue" before a large body.
        transfer.headers.reset(curl_slist_append(transfer.headers.release(), "Expect:"));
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
                    kit::Error{"store.malformed_answer", "The store's answer was too large."});
            return;
        }
        if (code != CURLE_OK) {
            deliver(std::move(transfer->completion), transferError(code, transfer->errorText));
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
    MultiHandle m_multi;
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
    m_worker->send(std::move(request), std::move(completion));
}

}
