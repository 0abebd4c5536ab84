#pragma once

// Owners of libcurl's C handles, shared by the HTTP engine (net/HttpEngine), the web
// address parts (net/WebAddress), the store service's SMTP mailer and the tests' HTTP
// client, so that no code cleans one up by hand:
//
//   CurlEasy easy(curl_easy_init());                        // curl_easy_cleanup
//   CurlMulti multi(curl_multi_init());                     // curl_multi_cleanup
//   CurlList headers;                                       // curl_slist_free_all
//   appendLine(headers, "Accept: application/json");
//   CurlUrl url(curl_url());                                // curl_url_cleanup
//   CurlText text(piece);                                   // curl_free, for strings libcurl made

#include <curl/curl.h>

#include <memory>

namespace net {

namespace detail {

struct CurlEasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct CurlMultiCleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct CurlListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlUrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextCleanup {
    void operator()(char* text) const { curl_free(text); }
};

}

using CurlEasy = std::unique_ptr<CURL, detail::CurlEasyCleanup>;
using CurlMulti = std::unique_ptr<CURLM, detail::CurlMultiCleanup>;
using CurlList = std::unique_ptr<curl_slist, detail::CurlListCleanup>;
using CurlUrl = std::unique_ptr<CURLU, detail::CurlUrlCleanup>;
using CurlText = std::unique_ptr<char, detail::CurlTextCleanup>;

// Appends `line` to `list` (headers, mail recipients); false, with the list as it was, when libcurl runs out of memory.
inline bool appendLine(CurlList& list, const char* line)
{
    curl_slist* longer = curl_slist_append(list.get(), line);
    if (!longer)
        return false;
    (void)list.release();
    list.reset(longer);
    return true;
}

}
