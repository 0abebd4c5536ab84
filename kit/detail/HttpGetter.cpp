/*
 * Passes requests through a mutex-guarded queue to one worker thread, which performs them with a
 * single reused curl handle and posts each answer to the main run loop. Posted tasks own their
 * completion and hold no pointer to the getter, so they may run after it is destroyed.
 */
#include "kit/detail/HttpGetter.h"

#include "kit/RunLoop.h"

#include <curl/curl.h>

#include <memory>

namespace kit::detail {

namespace {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// Must return the full byte count, as curl takes any other value for a failed write and aborts the
// transfer.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* body)
{
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

base::Result<HttpAnswer> perform(CURL* handle, const std::string& url)
{
    HttpAnswer answer;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
    // The handle is reused, so the pointer left from the previous request names a dead local until
    // it is set again here.
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 15000L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Zelvio");
    CURLcode code = curl_easy_perform(handle);
    // An HTTP error such as 404 is still CURLE_OK and comes back as an answer with that status.
    if (code != CURLE_OK)
        return base::Error{base::ErrorCode::unavailable, "unreachable", std::string("The geocoding service cannot be reached: ") + curl_easy_strerror(code)};
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}

}

// The thread starts during construction and run() uses the mutex, queue and flag at once, so
// m_thread has to stay the last member.
HttpGetter::HttpGetter() : m_thread([this] { run(); }) {}

HttpGetter::~HttpGetter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // A transfer in progress is finished first, which can block up to its 15-second limit. After
    // the join the worker no longer touches the queue, so it is read without the lock.
    m_thread.join();
    for (Request& request : m_queue) {
        RunLoop::main().post([completion = std::move(request.completion)] {
            completion(base::Error{base::ErrorCode::unavailable, "cancelled", "The geocoding request was cancelled"});
        });
    }
}

void HttpGetter::get(std::string url, Completion completion)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({std::move(url), std::move(completion)});
    }
    m_wake.notify_one();
}

void HttpGetter::run()
{
    CurlHandle handle(curl_easy_init());
    while (true) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            request = std::move(m_queue.front());
            m_queue.pop_front();
        }
        base::Result<HttpAnswer> answer = handle ? perform(handle.get(), request.url)
                                           : base::Result<HttpAnswer>(base::Error{base::ErrorCode::unavailable, "unreachable", "No HTTP client could be made"});
        RunLoop::main().post([completion = std::move(request.completion), answer = std::move(answer)]() mutable {
            completion(std::move(answer));
        });
    }
}

std::string HttpGetter::percentEncoded(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    // Unsigned bytes keep the shift within 0 to 15: "à" is C3 A0 and becomes "%C3%A0".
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
