#pragma once

// A screen reader for the tests of the real program, as the Linux desktop has one: a
// session bus of the test's own with the accessibility bus on it (Debian's at-spi2-core:
// at-spi-bus-launcher starts the AT-SPI bus and its registry), and a reader on that bus
// (tests/shell/screen_reader.py, with Debian's python3-pyatspi) that holds one program:
// it reads the program's accessible tree, acts on it and hears its focus events.
//
//   shelltest::AccessibilityBus bus(folder, display);
//   environment.insert(bus.environment().begin(), bus.environment().end());
//   Child app({zelvio}, environment, folder / "zelvio.log");
//   shelltest::ScreenReader reader(app.pid(), bus, folder);
//   ASSERT_TRUE(reader.waitForFocus("panel", "Log in", 30s));
//   reader.setText("text", "User", "ana");
//   reader.act("push button", "Log in", "Press");

#include "XvfbSupport.h"

#include "support/Polling.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace shelltest {

// Whether the machine has what a screen reader needs: the bus launcher and pyatspi.
inline bool hasScreenReaderBus()
{
    return std::filesystem::exists("/usr/libexec/at-spi-bus-launcher") && std::filesystem::exists("/usr/bin/dbus-daemon")
        && std::filesystem::exists("/usr/lib/python3/dist-packages/pyatspi") && std::filesystem::exists("/usr/bin/python3");
}

// Every node of `tree`, depth first, with the roles and names that lead to it.
inline void forEachNode(const nlohmann::json& tree, const std::function<void(const nlohmann::json&, const std::string&)>& visit,
                        const std::string& path = {})
{
    std::string here = path + "/" + tree["role"].get<std::string>() + " '" + tree["name"].get<std::string>() + "'";
    visit(tree, here);
    for (const auto& child : tree["children"])
        forEachNode(child, visit, here);
}

// The nodes of `tree` a person can act on (buttons, fields, switches, items, pictures)
// that a screen reader could not name: their paths, empty when there are none.
inline std::vector<std::string> unnamedControls(const nlohmann::json& tree)
{
    static const std::vector<std::string> named{"push button", "text", "password text", "check box", "list item", "menu item",
                                                "image", "spin button", "toggle button", "combo box", "alert", "panel"};
    std::vector<std::string> unnamed;
    forEachNode(tree, [&](const nlohmann::json& node, const std::string& path) {
        bool control = std::find(named.begin(), named.end(), node["role"].get<std::string>()) != named.end();
        if (control && node["name"].get<std::string>().empty())
            unnamed.push_back(path);
    });
    return unnamed;
}

namespace detail {

// One line a child writes to `descriptor`, without its line end; none when it writes
// none within `timeout`.
inline std::optional<std::string> readLine(int descriptor, std::string& pending, std::chrono::seconds timeout)
{
    std::optional<std::string> line;
    testsupport::pollUntil([&] {
        if (auto end = pending.find('\n'); end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        pollfd ready{descriptor, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0)
            return false;
        char buffer[4096];
        ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got <= 0)
            return true;
        pending.append(buffer, std::size_t(got));
        return false;
    }, timeout);
    return line;
}

}

// A session bus of the test's own and at-spi-bus-launcher on it, for the programs on
// `display`. The launcher names the accessibility bus's socket after the runtime folder
// and marks the display's root window with its address, so each bus has a runtime
// folder of its own (tests run side by side) and is told its display.
class AccessibilityBus {
public:
    AccessibilityBus(const std::filesystem::path& folder, const std::string& display)
        : m_runtime(folder / "runtime"), m_display(display)
    {
        std::filesystem::create_directories(m_runtime);
        std::filesystem::permissions(m_runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        int pipe[2];
        if (::pipe(pipe) != 0)
            return;
        m_session = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/dbus-daemon", "--session", "--nofork",
                                                                     "--print-address=3"},
                                            std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", m_runtime.string()}},
                                            folder / "session-bus.log", pipe[1]);
        ::close(pipe[1]);
        std::string pending;
        auto address = detail::readLine(pipe[0], pending, std::chrono::seconds(20));
        ::close(pipe[0]);
        if (!address || address->empty())
            return;
        m_address = *address;
        m_launcher = std::make_unique<Child>(std::vector<std::string>{"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"},
                                             environment(), folder / "bus-launcher.log");
        // The accessibility bus answers once the launcher has it running.
        std::string ask = "XDG_RUNTIME_DIR='" + m_runtime.string() + "' DBUS_SESSION_BUS_ADDRESS='" + m_address
            + "' /usr/bin/dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress"
              " >/dev/null 2>&1";
        m_ready = testsupport::pollUntil([&] { return std::system(ask.c_str()) == 0; }, std::chrono::seconds(20));
    }

    bool ready() const { return m_ready; }

    // What a program on this bus needs in its environment: the session bus, the runtime
    // folder and the display, and Qt's accessibility on whether or not a reader has asked
    // for it yet.
    std::map<std::string, std::string> environment() const
    {
        return {{"DBUS_SESSION_BUS_ADDRESS", m_address}, {"XDG_RUNTIME_DIR", m_runtime.string()}, {"DISPLAY", m_display},
                {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}};
    }

private:
    std::filesystem::path m_runtime;
    std::string m_display;
    // The launcher goes before the bus it is on.
    std::unique_ptr<Child> m_session;
    std::unique_ptr<Child> m_launcher;
    std::string m_address;
    bool m_ready = false;
};

class ScreenReader {
public:
    ScreenReader(pid_t program, const AccessibilityBus& bus, const std::filesystem::path& folder)
        : m_errors(folder / "screen-reader.log")
    {
        // One socket both ways: a reader that has died is a refused send, not a SIGPIPE. The
        // end this process keeps is closed in every other child.
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return;
        std::string script = (testsupport::sourceDir() / "tests" / "shell" / "screen_reader.py").string();
        m_process = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/python3", script, std::to_string(program)},
                                            bus.environment(), m_errors, std::nullopt, Pipes{ends[1], ends[1]});
        ::close(ends[1]);
        m_socket = ends[0];
        auto hello = detail::readLine(m_socket, m_pending, std::chrono::seconds(20));
        m_ready = m_process->started() && hello && hello->find("ready") != std::string::npos;
    }

    ~ScreenReader()
    {
        m_process.reset();
        if (m_socket >= 0)
            ::close(m_socket);
    }

    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    bool ready() const { return m_ready; }

    std::optional<nlohmann::json> ask(const nlohmann::json& command, std::chrono::seconds timeout = std::chrono::seconds(20))
    {
        std::string line = command.dump() + "\n";
        if (!m_ready || ::send(m_socket, line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size()))
            return std::nullopt;
        auto reply = detail::readLine(m_socket, m_pending, timeout);
        if (!reply)
            return std::nullopt;
        auto parsed = nlohmann::json::parse(*reply, nullptr, false);
        if (parsed.is_discarded())
            return std::nullopt;
        return parsed;
    }

    std::optional<nlohmann::json> tree()
    {
        auto reply = ask({{"op", "tree"}});
        if (!reply || !reply->contains("tree") || (*reply)["tree"].is_null())
            return std::nullopt;
        return (*reply)["tree"];
    }

    std::optional<nlohmann::json> waitFor(const std::function<bool(const nlohmann::json&)>& wanted, std::chrono::seconds timeout)
    {
        std::optional<nlohmann::json> found;
        testsupport::pollUntil([&] {
            auto shown = tree();
            if (!shown)
                return false;
            forEachNode(*shown, [&](const nlohmann::json& node, const std::string&) {
                if (!found && wanted(node))
                    found = node;
            });
            return found.has_value();
        }, timeout);
        return found;
    }

    std::optional<nlohmann::json> waitFor(const std::string& role, const std::string& name, std::chrono::seconds timeout)
    {
        return waitFor([&](const nlohmann::json& node) { return node["role"] == role && node["name"] == name; }, timeout);
    }

    bool act(const std::string& role, const std::string& name, const std::string& action, int index = 0)
    {
        return command({{"op", "act"}, {"role", role}, {"name", name}, {"action", action}, {"index", index}});
    }

    bool setText(const std::string& role, const std::string& name, const std::string& text)
    {
        return command({{"op", "setText"}, {"role", role}, {"name", name}, {"text", text}});
    }

    bool grabFocus(const std::string& role, const std::string& name)
    {
        return command({{"op", "grabFocus"}, {"role", role}, {"name", name}});
    }

    bool setValue(const std::string& role, const std::string& name, double value)
    {
        return command({{"op", "setValue"}, {"role", role}, {"name", name}, {"value", value}});
    }

    bool waitForFocus(const std::string& role, const std::string& name, std::chrono::seconds timeout)
    {
        return testsupport::pollUntil([&] {
            hear();
            for (std::size_t index = m_searchedFrom; index < m_heard.size(); ++index) {
                if (m_heard[index]["role"] == role && m_heard[index]["name"] == name) {
                    m_searchedFrom = index + 1;
                    return true;
                }
            }
            return false;
        }, timeout);
    }

    const std::vector<nlohmann::json>& focusHeard() const { return m_heard; }
    std::string heardText() const
    {
        std::string said;
        for (const auto& event : m_heard)
            said += event["role"].get<std::string>() + " '" + event["name"].get<std::string>() + "'\n";
        return said;
    }

    std::string errors() const { return contentsOf(m_errors); }

private:
    bool command(nlohmann::json command)
    {
        auto reply = ask(command);
        return reply && reply->contains("done") && (*reply)["done"].get<bool>();
    }

    void hear()
    {
        auto reply = ask({{"op", "events"}});
        if (reply && reply->contains("events"))
            for (const auto& event : (*reply)["events"])
                m_heard.push_back(event);
    }

    std::filesystem::path m_errors;
    std::unique_ptr<Child> m_process;
    int m_socket = -1;
    std::string m_pending;
    bool m_ready = false;
    std::vector<nlohmann::json> m_heard;
    std::size_t m_searchedFrom = 0;
};

}
