/*
 * Turns the text of the listen, metrics and storage flags into settings, then checks the settings
 * as a whole. The parse functions write to the settings only once their text has been accepted, so
 * a refused flag leaves the earlier values in place. complete() runs after them, because its
 * checks and defaults depend on several settings at once; StoreService::start() calls it before
 * using any setting.
 */
#include "store/server/ServiceSettings.h"

#include "store/server/StorageEngines.h"

#include <charconv>

#include <boost/asio/ip/address.hpp>

namespace store::server {

bool isLoopbackAddress(std::string_view address)
{
    boost::system::error_code error;
    auto parsed = boost::asio::ip::make_address(std::string(address), error);
    return !error && parsed.is_loopback();
}

namespace {

// "127.0.0.1:8631" or "[::1]:8631", given to `flag`.
base::Result<ListenAddress> parseAddressAndPort(std::string_view text, std::string_view flag, std::string_view example)
{
    // The last colon separates the port, since an IPv6 address has colons of its own: "[::1]:8631"
    // splits into "[::1]" and "8631", and the brackets are then dropped to leave "::1".
    auto colon = text.rfind(':');
    base::Error invalid{base::ErrorCode::invalidArgument, "invalid_listen",
        std::string(flag) + " takes ADDRESS:PORT, such as " + std::string(example)};
    if (colon == std::string_view::npos)
        return invalid;
    auto address = text.substr(0, colon);
    if (address.size() > 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    auto portText = text.substr(colon + 1);
    unsigned port = 0;
    auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The end check refuses trailing characters, as in "80x", and the range check refuses 70000,
    // which fits an unsigned but not a port. Port 0 passes.
    if (error != std::errc() || end != portText.data() + portText.size() || port > 65535 || address.empty())
        return invalid;
    return ListenAddress{std::string(address), static_cast<unsigned short>(port)};
}

}

base::Result<void> parseListen(std::string_view text, ServiceSettings& settings)
{
    auto parsed = parseAddressAndPort(text, "--listen", "127.0.0.1:8631");
    if (!parsed)
        return parsed.error();
    settings.listenAddress = parsed->address;
    settings.port = parsed->port;
    return {};
}

base::Result<void> parseMetricsListen(std::string_view text, ServiceSettings& settings)
{
    auto parsed = parseAddressAndPort(text, "--metrics-listen", "127.0.0.1:9631");
    if (!parsed)
        return parsed.error();
    settings.metrics = *parsed;
    return {};
}

base::Result<void> parseStorage(std::string_view text, ServiceSettings& settings)
{
    if (auto checked = checkStorageLocation(text); !checked)
        return checked;
    settings.storage = std::string(text);
    return {};
}

base::Result<void> ServiceSettings::complete()
{
    if (dataFolder.empty())
        return base::Error{base::ErrorCode::invalidArgument, "invalid_settings", "--data names the folder the store keeps its data in"};
    if (keys.applicationId.empty() || keys.clientKey.empty())
        return base::Error{base::ErrorCode::invalidArgument, "invalid_settings", "--application-id and --client-key are both required"};
    // Without TLS, the keys, passwords and session tokens would cross the network in the clear.
    if (!tls && !isLoopbackAddress(listenAddress))
        return base::Error{base::ErrorCode::invalidArgument, "invalid_settings",
            "plain HTTP is only served on a loopback address; give --tls-cert and --tls-key to listen on "
                + listenAddress};
    // Both defaults are built from dataFolder, so they rely on the check above that it is not
    // empty.
    if (storage.empty())
        storage = "sqlite:" + (dataFolder / "store.sqlite").string();
    if (outboxFolder.empty())
        outboxFolder = dataFolder / "outbox";
    return {};
}

}
