#pragma once

// Browser: Debian's chromium, run headless as a real browser for page tests. Every call
// starts a fresh chromium with a fresh profile folder and waits for it to finish.
//
//   testsupport::Browser browser;
//   std::string dom = browser.dumpDom(resetLink);          // the page after it loaded
//   std::string answer = browser.submitForm(action, {{"password", "nüevo"}});
//
// submitForm writes a local page holding one form (method POST, the given action and
// fields) that submits itself as soon as it loads, so the browser does the encoding and
// the POST exactly as it does for a person's click; the answer page's DOM comes back.
//
// A browser made with a language ("ca") asks for pages in it, as a person's set to that
// language does (its Accept-Language).
//
// Chromium runs without its sandbox only when the tests run as root, where it refuses
// to start otherwise. Throws std::runtime_error when chromium fails or times out.

#include "support/TestPaths.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class Browser {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    Browser() = default;
    explicit Browser(std::string language) : m_language(std::move(language)) {}

    std::string dumpDom(const std::string& url, std::chrono::seconds timeout = std::chrono::seconds(60));
    std::string submitForm(const std::string& action, const Fields& fields,
        std::chrono::seconds timeout = std::chrono::seconds(60));

    // Escapes text for an HTML attribute or element.
    static std::string escape(const std::string& text);

private:
    std::string m_language;
    TemporaryFolder m_pages;
    int m_pageCount = 0;
};

}
