/*
 * Turns a URL into the DOM that chromium prints on its standard output. dumpDom builds a command
 * line around a throwaway profile and hands it to runChromium, which forks, collects the output
 * through a pipe on a reader thread and kills the process group at the end. submitForm takes the
 * same path with a local page it writes first.
 */
#include "support/Browser.h"

#include "support/Polling.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

std::vector<std::string> chromiumArguments(const std::filesystem::path& profile, const std::string& url,
                                           const std::string& language)
{
    std::vector<std::string> arguments{"/usr/bin/chromium", "--headless", "--disable-gpu", "--disable-quic",
        "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--user-data-dir=" + profile.string()};
    if (!language.empty()) {
        arguments.push_back("--lang=" + language);
        arguments.push_back("--accept-lang=" + language);
    }
    if (::geteuid() == 0)
        arguments.push_back("--no-sandbox");
    arguments.push_back("--dump-dom");
    arguments.push_back(url);
    return arguments;
}

// Shared by runChromium and its reader thread. finished is atomic because it is polled while the
// reader works; output is read only after the join.
struct Run {
    std::string output;
    std::atomic<bool> finished = false;
};

std::string runChromium(const std::vector<std::string>& arguments, std::chrono::seconds timeout)
{
    // Close-on-exec keeps the pipe out of programs that other threads start meanwhile: a stray
    // copy of the writing end would hold back the end of file. dup2 clears the flag for the
    // child's standard output.
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe for chromium");
    // Everything the child needs is made before fork: a child of a threaded process may
    // not allocate.
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("cannot start chromium");
    // Child and parent both call setpgid, so the group exists before the parent signals it,
    // whichever runs first.
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit(127);
    }
    ::setpgid(pid, pid);
    ::close(pipeEnds[1]);
    auto run = std::make_shared<Run>();
    std::thread reader([run, fd = pipeEnds[0]] {
        char buffer[8192];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            run->output.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        run->finished = true;
    });
    bool finished = pollUntil([&] { return run->finished.load(); }, timeout);
    if (!finished)
        ::kill(-pid, SIGKILL);
    // After a timeout the kill has closed the group's copies of the writing end, so the reader
    // meets the end of file and this join returns.
    reader.join();
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::kill(-pid, SIGKILL); // helpers chromium left behind
    if (!finished)
        throw std::runtime_error("chromium did not finish in time");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("chromium failed");
    return run->output;
}

}

std::string Browser::dumpDom(const std::string& url, std::chrono::seconds timeout)
{
    TemporaryFolder profile;
    return runChromium(chromiumArguments(profile.path(), url, m_language), timeout);
}

std::string Browser::submitForm(const std::string& action, const Fields& fields, std::chrono::seconds timeout)
{
    auto page = m_pages.path() / ("submit-" + std::to_string(++m_pageCount) + ".html");
    {
        // The inner block closes the file, and so flushes it, before chromium opens it.
        std::ofstream file(page);
        file << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n"
             << "<form id=\"form\" method=\"post\" action=\"" << escape(action) << "\">\n";
        for (const auto& [name, value] : fields)
            file << "<input type=\"hidden\" name=\"" << escape(name) << "\" value=\"" << escape(value) << "\">\n";
        file << "</form>\n<script>document.getElementById('form').submit();</script>\n</body></html>\n";
    }
    return dumpDom("file://" + page.string(), timeout);
}

std::string Browser::escape(const std::string& text)
{
    // Goes over the text once, so the & of an entity just written is not escaped again. Single
    // quotes stay as they are, so an attribute value must stand in double quotes.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}
