#include "kit/detail/HttpGetter.h"

#include "kit/RunLoop.h"

#include <curl/curl.h>

#include <algorithm>

namespace kit::detail {

namespace {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* body)
{
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

base::Error cancelledError()
{
    return base::Error{base::ErrorCode::unavailable, "cancelled", "The geocoding request was cancelled"};
}

base::Error unreachableError(const std::string& cause)
{
    return base::Error{base::ErrorCode::unavailable, "unreachable", "The geocoding service cannot be reached: " + cause};
}

void answerLater(HttpGetter::Completion completion, base::Result<HttpAnswer> answer)
{
    RunLoop::main().post([completion = std::move(completion), answer = std::move(answer)]() mutable {
        completion(std::move(answer));
    });
}

void prepare(CURL* handle, const std::string& url, std::string& body)
{
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 15000L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Zelvio");
}

// The result of the one transfer `multi` holds, once it is done.
std::optional<CURLcode> finished(CURLM* multi)
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            return message->data.result;
    }
    return std::nullopt;
}

// One GET on `handle` through `multi`, until it is done or `stopping` is set.
base::Result<HttpAnswer> perform(CURLM* multi, CURL* handle, const std::string& url, const std::atomic<bool>& stopping)
{
    HttpAnswer answer;
    prepare(handle, url, answer.body);
    curl_multi_add_handle(multi, handle);
    std::optional<CURLcode> code;
    // The destructor's wake-up ends the poll at once; curl's own timeouts end the transfer.
    while (!stopping) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            code = CURLE_FAILED_INIT;
        else
            code = finished(multi);
        if (code)
            break;
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    curl_multi_remove_handle(multi, handle);
    if (!code)
        return cancelledError();
    if (*code != CURLE_OK)
        return unreachableError(curl_easy_strerror(*code));
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}

}

void HttpGetter::MultiDeleter::operator()(void* multi) const { curl_multi_cleanup(static_cast<CURLM*>(multi)); }

HttpGetter::HttpGetter() : m_multi(curl_multi_init()), m_thread([this] { run(); }) {}

HttpGetter::~HttpGetter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // A transfer waiting on a silent server would hold the thread until curl's timeout.
    if (m_multi)
        curl_multi_wakeup(static_cast<CURLM*>(m_multi.get()));
    m_thread.join();
    for (Request& request : m_queue)
        answerLater(std::move(request.completion), cancelledError());
}

HttpGetter::RequestId HttpGetter::get(std::string url, Completion completion)
{
    RequestId id;
    {
        std::lock_guard lock(m_mutex);
        id = ++m_lastId;
        m_queue.push_back({id, std::move(url), std::move(completion)});
    }
    m_wake.notify_one();
    return id;
}

bool HttpGetter::cancel(RequestId id)
{
    Completion completion;
    {
        std::lock_guard lock(m_mutex);
        auto found = std::find_if(m_queue.begin(), m_queue.end(), [id](const Request& request) { return request.id == id; });
        if (found == m_queue.end())
            return false;
        completion = std::move(found->completion);
        m_queue.erase(found);
    }
    answerLater(std::move(completion), cancelledError());
    return true;
}

std::optional<HttpGetter::Request> HttpGetter::nextRequest()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
    if (m_stopping)
        return std::nullopt;
    Request request = std::move(m_queue.front());
    m_queue.pop_front();
    return request;
}

void HttpGetter::run()
{
    CurlHandle handle(curl_easy_init());
    while (auto request = nextRequest()) {
        auto* multi = static_cast<CURLM*>(m_multi.get());
        auto answer = handle && multi ? perform(multi, handle.get(), request->url, m_stopping)
                                      : base::Result<HttpAnswer>(unreachableError("no HTTP client could be made"));
        answerLater(std::move(request->completion), std::move(answer));
    }
}

std::string HttpGetter::percentEncoded(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char byte : text) {
        bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved) {
            encoded.push_back(static_cast<char>(byte));
        } else {
            encoded.push_back('%');
            encoded.push_back(hex[byte >> 4]);
            encoded.push_back(hex[byte & 15]);
        }
    }
    return encoded;
}

}
