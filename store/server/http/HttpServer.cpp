/*
 * Serves HTTP, or HTTPS when a certificate is set. Accepted sockets are dealt out in turn to the
 * I/O threads, and a connection there reads a header, finds the route and its body limit, reads
 * the body and queues the request in the worker pool of its lane. The worker runs the pipeline,
 * and the connection's own thread then finishes the answer and reads the next request or closes.
 * start() sets everything up before the threads run, and stop() ends them so that wait() and the
 * destructor can join them.
 */
#include "store/server/http/HttpServer.h"

#include "store/server/http/ClientAddress.h"
#include "store/server/http/ErrorReply.h"
#include "store/server/http/WorkPool.h"
#include "store/server/metrics/RequestMetrics.h"

#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "base/Log.h"

namespace store::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

// Covers one whole request, header and body together: readRequest() sets the deadline once and the
// body read does not renew it. The TLS handshake gets the same time for itself.
constexpr auto readTimeout = 30s;
constexpr auto lingerTimeout = 2s;

Request toRequest(http::request<http::string_body>&& message, const std::string& remote,
    const std::vector<std::string>& trustedProxies)
{
    Request request;
    request.method = methodFromName(std::string_view(message.method_string().data(), message.method_string().size()));
    // The target as it was sent, query string and escapes included; onHeader() gave the same text
    // to route().
    request.path = std::string(message.target());
    for (const auto& field : message)
        request.headers[std::string(field.name_string())] = std::string(field.value());
    request.body = std::move(message.body());
    // Must follow the header loop, because it looks for X-Real-IP in request.headers.
    request.remoteAddress = clientAddress(remote, request.headers, trustedProxies);
    return request;
}

http::response<http::string_body> toMessage(Response&& response, unsigned version, bool keepAlive)
{
    http::response<http::string_body> message{static_cast<http::status>(response.status), version};
    message.set(http::field::server, "zelvio-store");
    message.set(http::field::content_type, response.contentType);
    message.set(http::field::cache_control, "no-store");
    // set() replaces a field of the same name, so a response's own headers win over the defaults
    // above, for example its own Cache-Control over "no-store".
    for (auto& [name, value] : response.headers)
        message.set(name, value);
    message.body() = std::move(response.body);
    message.keep_alive(keepAlive);
    // Works out Content-Length from the body, so it has to come after the body is in place.
    message.prepare_payload();
    return message;
}

// The status line and header fields of `message` as they go on the wire, with the
// empty line that ends them.
std::string headerBytes(const http::response<http::string_body>& message)
{
    // Version 11 gives "1.1" and version 10 gives "1.0".
    std::string header = "HTTP/" + std::to_string(message.version() / 10) + "." + std::to_string(message.version() % 10)
        + " " + std::to_string(message.result_int()) + " ";
    header.append(message.reason().data(), message.reason().size());
    header += "\r\n";
    // Content-Length is already among the fields, put there by prepare_payload() in toMessage(),
    // so the body can follow these bytes as it is.
    for (const auto& field : message) {
        header.append(field.name_string().data(), field.name_string().size());
        header += ": ";
        header.append(field.value().data(), field.value().size());
        header += "\r\n";
    }
    header += "\r\n";
    return header;
}

Response busyReply()
{
    return errorReply(ErrorCode::unavailable, "busy", "The service is busy; please try again in a moment.");
}

// The worker pools of the lanes, and what they answered.
struct WorkPools {
    explicit WorkPools(const HttpServerSettings& settings)
        : requests(settings.requestWorkers, settings.requestQueue)
        , writes(settings.writeWorkers, settings.writeQueue)
        , passwordHashing(settings.hashingWorkers, settings.hashingQueue)
    {
    }
    WorkPool& of(Lane lane)
    {
        switch (lane) {
        case Lane::requests: return requests;
        case Lane::writes: return writes;
        case Lane::passwordHashing: return passwordHashing;
        }
        return requests;
    }

    // Declared first, so it goes after the pools, whose jobs still left at the end record
    // their answers in it.
    RequestMetrics answered;
    // Each lane has its own workers and queue, so a burst of password hashing that fills its pool
    // leaves the workers for other requests free.
    WorkPool requests;
    WorkPool writes;
    WorkPool passwordHashing;
};

// Whether the header says in one way only where the body ends: no Transfer-Encoding but
// exactly "chunked", never beside a Content-Length, and each header at most once. A
// request that a proxy in front could frame differently is refused, so that no byte of
// its body is ever read as a request of its own.
template<typename Header>
bool hasUnambiguousLength(const Header& header)
{
    auto codings = header.count(http::field::transfer_encoding);
    auto lengths = header.count(http::field::content_length);
    if (codings > 1 || lengths > 1 || (codings == 1 && lengths == 1))
        return false;
    // The whole value is compared, ignoring case: "Chunked" passes, while "gzip, chunked" is
    // refused.
    if (codings == 1 && !beast::iequals(header[http::field::transfer_encoding], "chunked"))
        return false;
    // One field can still carry a list, as in "5, 5"; it counts as a single header but names two
    // lengths, so a comma is refused.
    return lengths == 0 || header[http::field::content_length].find(',') == beast::string_view::npos;
}

// The part of a connection that does not depend on TLS; Derived supplies stream(),
// closeGracefully() and shared_from_this().
template<typename Derived>
class Connection {
public:
    Connection(const RequestPipeline& pipeline, WorkPools& pools, std::string remote,
        const std::vector<std::string>& trustedProxies)
        : m_pipeline(pipeline)
        , m_pools(pools)
        , m_remote(std::move(remote))
        , m_trustedProxies(trustedProxies)
    {
    }

protected:
    void readRequest()
    {
        // A parser reads one message only, so each request gets a new one. m_buffer is kept
        // instead, as it may already hold the start of the next request.
        m_parser.emplace();
        // 16,384 bytes; a longer header fails the read and is answered with 400 through
        // failRead().
        m_parser->header_limit(16 * 1024);
        // Beast compares Content-Length with the limit while it parses the header, when the route
        // is not yet known. The limit for raw bytes stands in until onHeader() sets the route's
        // own.
        m_parser->body_limit(bodyLimit(BodyKind::bytes));
        beast::get_lowest_layer(self().stream()).expires_after(readTimeout);
        http::async_read_header(self().stream(), m_buffer, *m_parser,
            beast::bind_front_handler(&Connection::onHeader, self().shared_from_this()));
    }

    beast::flat_buffer m_buffer;

private:
    Derived& self() { return static_cast<Derived&>(*this); }

    void onHeader(beast::error_code error, std::size_t)
    {
        // Checks run from cheap to costly for the client: framing first, then the route and its
        // limit, then the declared length, and only then is the body asked for and read.
        if (error)
            return failRead(error);
        auto& header = m_parser->get();
        if (!hasUnambiguousLength(header))
            return refuseRequest();
        auto method = methodFromName(std::string_view(header.method_string().data(), header.method_string().size()));
        m_match = m_pipeline.route(method, std::string_view(header.target().data(), header.target().size()));
        auto limit = RequestPipeline::bodyLimitOf(m_match);
        // A declared length over the limit is refused before the body is read. A chunked body
        // declares none; the limit set below stops it during the read, and failRead() gives the
        // same 413.
        auto length = m_parser->content_length();
        if (length && *length > limit)
            return refuseBody();
        m_parser->body_limit(limit);
        // Such a client holds its body back until it is told to go on. Answering only after the
        // size check lets an oversized upload be refused before it is sent. The message is a
        // member because it must live until the write completes.
        if (beast::iequals(header[http::field::expect], "100-continue")) {
            m_continue = std::make_shared<http::response<http::empty_body>>(http::status::continue_, header.version());
            return http::async_write(self().stream(), *m_continue,
                beast::bind_front_handler(&Connection::onContinueSent, self().shared_from_this()));
        }
        readBody();
    }

    void onContinueSent(beast::error_code error, std::size_t)
    {
        // No new operation is started, so the last shared pointer to the connection goes and the
        // socket closes with it.
        if (error)
            return;
        readBody();
    }

    void readBody()
    {
        http::async_read(self().stream(), m_buffer, *m_parser,
            beast::bind_front_handler(&Connection::onBody, self().shared_from_this()));
    }

    void onBody(beast::error_code error, std::size_t)
    {
        if (error)
            return failRead(error);
        auto message = m_parser->release();
        // Read before toRequest() takes the message by move.
        bool keepAlive = message.keep_alive();
        unsigned version = message.version();
        // Request and match are shared with the job, not moved into it, because a refused submit
        // still needs the method and route below for its metrics.
        auto request = std::make_shared<Request>(toRequest(std::move(message), m_remote, m_trustedProxies));
        auto match = std::make_shared<RouteTable::Match>(std::move(m_match));
        auto lane = RequestPipeline::laneOf(*match);
        // No read or write is pending while a worker has the request, so this pointer in the job
        // is what keeps the connection alive.
        auto connection = self().shared_from_this();
        // Taken before queueing, so the recorded time includes the wait for a worker.
        auto arrived = std::chrono::steady_clock::now();
        bool queued = m_pools.of(lane).trySubmit([connection, request, match, version, keepAlive, arrived] {
            // Route and method are taken out first, since handle() receives the request and the
            // match by move.
            const Route* route = match->route;
            auto method = request->method;
            auto response = connection->m_pipeline.handle(std::move(*request), std::move(*match));
            connection->m_pools.answered.record(route ? route->pattern : "", methodName(method), response.status,
                std::chrono::steady_clock::now() - arrived);
            connection->answer(std::move(response), version, keepAlive);
        });
        // The pool ran nothing, so the 503 is recorded and sent from here, on the connection's own
        // thread. The connection stays open for a retry if the client asked for that.
        if (!queued) {
            auto busy = busyReply();
            m_pools.answered.record(match->route ? match->route->pattern : "", methodName(request->method), busy.status,
                std::chrono::steady_clock::now() - arrived);
            send(std::move(busy), version, keepAlive);
        }
    }

    // On a worker. While a request is handled the connection's own thread does nothing
    // with it (the next read starts only after the answer), so a plain connection's
    // worker writes what the socket takes at once, without blocking: the caller has its
    // answer without waiting for the I/O thread to wake. The rest, if any, and the next
    // read are the connection's own thread's again. A TLS stream is only ever driven from
    // its own thread.
    void answer(Response&& response, unsigned version, bool keepAlive)
    {
        auto connection = self().shared_from_this();
        // Must be a compile-time choice: TlsConnection has no writeWithoutBlocking(), so this
        // branch would not compile for it.
        if constexpr (Derived::writesFromWorkers) {
            auto message = std::make_shared<http::response<http::string_body>>(
                toMessage(std::move(response), version, keepAlive));
            auto header = std::make_shared<std::string>(headerBytes(*message));
            beast::error_code error;
            std::size_t written = self().writeWithoutBlocking(*header, message->body(), error);
            // Posted even when everything was written, because the next read has to start on the
            // connection's own thread. Message and header travel along, as the unsent rest still
            // points into them.
            asio::post(self().stream().get_executor(), [connection, message, header, written, keepAlive, error] {
                connection->finishAnswer(message, header, written, keepAlive, error);
            });
        } else {
            auto answer = std::make_shared<Response>(std::move(response));
            asio::post(self().stream().get_executor(), [connection, answer, version, keepAlive] {
                connection->send(std::move(*answer), version, keepAlive);
            });
        }
    }

    void finishAnswer(const std::shared_ptr<http::response<http::string_body>>& message,
        const std::shared_ptr<std::string>& header, std::size_t written, bool keepAlive, beast::error_code error)
    {
        std::size_t total = header->size() + message->body().size();
        // On an error onSent() closes the connection; with everything written it goes on to the
        // next request.
        if (error || written == total)
            return onSent(keepAlive, error, written);
        std::array<asio::const_buffer, 2> rest = {asio::buffer(*header), asio::buffer(message->body())};
        auto remaining = beast::buffers_suffix<std::array<asio::const_buffer, 2>>(rest);
        // With a 200-byte header, a 1000-byte body and 700 bytes written, this drops the header
        // and the first 500 bytes of the body, leaving 500 to send.
        remaining.consume(written);
        // The buffers only point into message and header, so the handler holds both until the
        // write is done.
        asio::async_write(self().stream(), remaining,
            [connection = self().shared_from_this(), message, header, keepAlive](beast::error_code failed, std::size_t) {
                connection->onSent(keepAlive, failed, 0);
            });
    }

    void failRead(beast::error_code error)
    {
        if (error == http::error::body_limit)
            return refuseBody();
        // The client has left, been cut off or run out of time, so there is no one to answer. This
        // test and the one above must come before the category test, because body_limit and
        // end_of_stream are HTTP errors as well.
        if (error == http::error::end_of_stream || error == beast::error::timeout || error == asio::error::eof
            || error == asio::error::operation_aborted || error == asio::error::connection_reset)
            return self().closeGracefully();
        // Compares the category, not the single error: whatever else the HTTP parser rejects, such
        // as a bad method or an oversized header, shares it with bad_target and gets a 400.
        if (error.category() == beast::error_code(http::error::bad_target).category())
            return refuseRequest();
        self().closeGracefully();
    }

    // After a request that is not valid HTTP nothing more on the connection can be trusted.
    void refuseRequest()
    {
        // 11 stands for HTTP/1.1, used because the request's own version may not have been read.
        send(errorReply(ErrorCode::invalidArgument, "bad_request", "The request is not valid HTTP."), 11, false);
    }

    void refuseBody()
    {
        // The connection closes afterwards (false), as the unread rest of the body would otherwise
        // be parsed as the next request.
        send(errorReply(ErrorCode::tooLarge, "body_too_large", "The request body is too large."), 11, false);
    }

    void send(Response&& response, unsigned version, bool keepAlive)
    {
        // The write refers to the message until it completes, so the member keeps it alive and
        // onSent() lets it go. Call this on the connection's own thread only.
        m_response = std::make_shared<http::response<http::string_body>>(toMessage(std::move(response), version, keepAlive));
        http::async_write(self().stream(), *m_response,
            beast::bind_front_handler(&Connection::onSent, self().shared_from_this(), keepAlive));
    }

    void onSent(bool keepAlive, beast::error_code error, std::size_t)
    {
        m_response.reset();
        if (error || !keepAlive)
            return self().closeGracefully();
        readRequest();
    }

    // References, not owned: the pipeline belongs to the server's creator, the pools and the proxy
    // list to HttpServer::Impl.
    const RequestPipeline& m_pipeline;
    WorkPools& m_pools;
    std::string m_remote;
    const std::vector<std::string>& m_trustedProxies;
    std::optional<http::request_parser<http::string_body>> m_parser;
    RouteTable::Match m_match; // of the request being read
    std::shared_ptr<http::response<http::empty_body>> m_continue;
    std::shared_ptr<http::response<http::string_body>> m_response;
};

class PlainConnection : public Connection<PlainConnection>, public std::enable_shared_from_this<PlainConnection> {
public:
    PlainConnection(tcp::socket&& socket, const RequestPipeline& pipeline, WorkPools& pools, std::string remote,
        const std::vector<std::string>& trustedProxies)
        : Connection(pipeline, pools, std::move(remote), trustedProxies)
        , m_stream(std::move(socket))
    {
    }

    static constexpr bool writesFromWorkers = true;

    void start()
    {
        // Only the workers' writes are synchronous, and they must never wait for the peer.
        beast::error_code ignored;
        m_stream.socket().non_blocking(true, ignored);
        readRequest();
    }
    beast::tcp_stream& stream() { return m_stream; }

    // Writes what the socket takes now of `header` then `body`; the bytes written. An
    // error other than a full socket is set in `error`.
    std::size_t writeWithoutBlocking(const std::string& header, const std::string& body, beast::error_code& error)
    {
        // Header and body are offered to the socket together, so a small answer usually leaves in
        // one system call.
        std::array<asio::const_buffer, 2> buffers = {asio::buffer(header), asio::buffer(body)};
        beast::buffers_suffix<std::array<asio::const_buffer, 2>> remaining(buffers);
        std::size_t total = header.size() + body.size();
        std::size_t written = 0;
        // write_some() may take only a part, so it is repeated until all is written or the socket
        // is full. A full socket ends the loop without an error, and the count tells
        // finishAnswer() where to go on.
        while (written < total) {
            beast::error_code failed;
            std::size_t now = m_stream.socket().write_some(remaining, failed);
            if (failed) {
                if (failed != asio::error::would_block && failed != asio::error::try_again)
                    error = failed;
                break;
            }
            written += now;
            remaining.consume(now);
        }
        return written;
    }

    // Half-close, then read and drop what the peer still sends for a moment, so that a
    // client still sending a refused body reads our answer instead of a reset.
    void closeGracefully()
    {
        beast::error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        // Set once for the whole drain: however steadily the peer keeps sending, the reads end
        // after two seconds.
        m_stream.expires_after(lingerTimeout);
        drain();
    }

private:
    void drain()
    {
        // Each read overwrites the last, as the content is of no use. End of stream, the deadline
        // or another error ends the loop and closes the socket; until then the captured pointer
        // keeps the connection alive.
        m_stream.async_read_some(asio::buffer(m_sink), [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (!error)
                return self->drain();
            beast::error_code ignored;
            self->m_stream.socket().close(ignored);
        });
    }

    beast::tcp_stream m_stream;
    std::array<char, 16 * 1024> m_sink{};
};

class TlsConnection : public Connection<TlsConnection>, public std::enable_shared_from_this<TlsConnection> {
public:
    TlsConnection(tcp::socket&& socket, ssl::context& context, const RequestPipeline& pipeline, WorkPools& pools,
        std::string remote, const std::vector<std::string>& trustedProxies)
        : Connection(pipeline, pools, std::move(remote), trustedProxies)
        , m_stream(std::move(socket), context)
    {
    }

    void start()
    {
        beast::get_lowest_layer(m_stream).expires_after(readTimeout);
        // This overload takes bytes already read from the socket and reports how many of them it
        // used. Those are dropped from m_buffer below, so the HTTP parser does not see them.
        m_stream.async_handshake(ssl::stream_base::server, m_buffer.data(),
            [self = shared_from_this()](beast::error_code error, std::size_t used) {
                if (error)
                    return;
                self->m_buffer.consume(used);
                self->readRequest();
            });
    }

    static constexpr bool writesFromWorkers = false;

    beast::ssl_stream<beast::tcp_stream>& stream() { return m_stream; }

    void closeGracefully()
    {
        // The TLS shutdown waits for the peer's own closing message, so it gets a deadline too;
        // the socket is then closed whether or not that message came.
        beast::get_lowest_layer(m_stream).expires_after(lingerTimeout);
        m_stream.async_shutdown([self = shared_from_this()](beast::error_code) {
            beast::error_code ignored;
            beast::get_lowest_layer(self->m_stream).socket().close(ignored);
        });
    }

private:
    beast::ssl_stream<beast::tcp_stream> m_stream;
};

}

// One io_context per worker thread, each connection kept on one of them: a request's
// reads, handler and write all run on the thread that owns its connection, so no
// completion wakes another thread.
class HttpServer::Impl {
public:
    Impl(const RequestPipeline& pipeline, HttpServerSettings settings)
        : pipeline(pipeline)
        , settings(std::move(settings))
    {
        // this-> is needed, as the parameter of the same name has been moved from. A setting of
        // zero or less still gives one thread.
        int count = std::max(1, this->settings.threads);
        for (int i = 0; i < count; ++i) {
            // A single thread runs each context, so the handlers of a connection never overlap and
            // need no strand. Workers may still post to it.
            contexts.push_back(std::make_unique<asio::io_context>(1));
            // run() returns as soon as a context has no work, which would end the thread of one
            // that has no connections yet; the guard prevents that until stop().
            guards.push_back(std::make_unique<WorkGuard>(contexts.back()->get_executor()));
        }
        // Accepting and signals share the first context with the connections dealt to it.
        acceptor.emplace(*contexts.front());
        signals.emplace(*contexts.front());
        pools = std::make_unique<WorkPools>(this->settings);
    }

    base::Result<void> setUpTls()
    {
        // tls then stays empty, and accept() goes by that when it makes plain connections.
        if (!settings.tls)
            return {};
        beast::error_code error;
        tls.emplace(ssl::context::tls_server);
        // With these versions switched off, TLS 1.2 is the oldest a client can use.
        tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3
            | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        tls->use_certificate_chain_file(settings.tls->certificate.string(), error);
        if (!error)
            tls->use_private_key_file(settings.tls->privateKey.string(), ssl::context::pem, error);
        if (error)
            return base::Error{base::ErrorCode::internal, "tls_error", "cannot load the TLS certificate or key: " + error.message()};
        return {};
    }

    base::Result<unsigned short> listen()
    {
        beast::error_code error;
        auto address = asio::ip::make_address(settings.address, error);
        if (error)
            return base::Error{base::ErrorCode::invalidArgument, "invalid_address", "not an IP address: " + settings.address};
        tcp::endpoint endpoint(address, settings.port);
        // Each step runs only if the one before it succeeded, so error still holds the first
        // failure when it is reported. reuse_address lets a restarted server bind while old
        // connections on the port are still timing out.
        acceptor->open(endpoint.protocol(), error);
        if (!error)
            acceptor->set_option(asio::socket_base::reuse_address(true), error);
        if (!error)
            acceptor->bind(endpoint, error);
        if (!error)
            acceptor->listen(asio::socket_base::max_listen_connections, error);
        if (error)
            return base::Error{base::ErrorCode::internal, "listen_failed", "cannot listen on " + settings.address + ": " + error.message()};
        // Asked of the socket rather than taken from the settings: with port 0 the system picks a
        // free one, and the caller learns which.
        return acceptor->local_endpoint().port();
    }

    void accept()
    {
        // Three contexts are used in the order 0, 1, 2, 0. The counter needs no lock: start()
        // calls accept() before the threads run, and later calls come from the handler on the
        // first context.
        auto& context = *contexts[next++ % contexts.size()];
        acceptor->async_accept(context, [this](beast::error_code error, tcp::socket socket) {
            if (error) {
                // An aborted wait means the acceptor is going away. Another error, such as a
                // client that left before it was accepted, must not end accepting.
                if (error != asio::error::operation_aborted)
                    accept();
                return;
            }
            beast::error_code ignored;
            // Small writes go out at once instead of waiting for earlier ones to be acknowledged.
            socket.set_option(tcp::no_delay(true), ignored);
            auto remote = socket.remote_endpoint(ignored).address().to_string();
            // Taken before the socket is moved into the connection.
            auto executor = socket.get_executor();
            // The connection starts on its own thread, not on the acceptor's.
            if (tls) {
                auto connection = std::make_shared<TlsConnection>(std::move(socket), *tls, pipeline, *pools, remote,
                    settings.trustedProxies);
                asio::post(executor, [connection] { connection->start(); });
            } else {
                auto connection = std::make_shared<PlainConnection>(std::move(socket), pipeline, *pools, remote,
                    settings.trustedProxies);
                asio::post(executor, [connection] { connection->start(); });
            }
            accept();
        });
    }

    void stop()
    {
        // Dropping the guards alone would let the threads run until their connections end;
        // stopping the contexts makes run() return without waiting for them, so answers not yet
        // sent are lost. A second call, as the destructor makes after a signal, finds the guards
        // gone and the contexts stopped.
        guards.clear();
        for (auto& context : contexts)
            context->stop();
    }

    using WorkGuard = asio::executor_work_guard<asio::io_context::executor_type>;

    const RequestPipeline& pipeline;
    HttpServerSettings settings;
    // Held by pointer because an io_context cannot be moved. Declared before the guards, acceptor
    // and signals, so it is destroyed after them.
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<std::unique_ptr<WorkGuard>> guards;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::signal_set> signals;
    std::optional<ssl::context> tls;
    std::vector<std::thread> workers;
    std::size_t next = 0;
    // Destroyed first: its threads finish their jobs while the contexts still exist.
    std::unique_ptr<WorkPools> pools;
};

HttpServer::HttpServer(const RequestPipeline& pipeline, HttpServerSettings settings)
    : m_impl(std::make_unique<Impl>(pipeline, std::move(settings)))
{
}

HttpServer::~HttpServer()
{
    // The I/O threads use m_impl, so they must have ended before it is destroyed. A thread cannot
    // join itself, so the server must not be destroyed on one of its own.
    stop();
    for (auto& worker : m_impl->workers)
        if (worker.joinable())
            worker.join();
}

base::Result<unsigned short> HttpServer::start()
{
    // The certificate is loaded before the port is opened, so a bad one fails the start without a
    // client ever connecting.
    if (auto ready = m_impl->setUpTls(); !ready)
        return ready.error();
    auto port = m_impl->listen();
    if (!port)
        return port;
    m_impl->signals->add(SIGINT);
    m_impl->signals->add(SIGTERM);
    // Runs on the first context's thread; stop() then makes every run() return, which releases a
    // caller blocked in wait().
    m_impl->signals->async_wait([this](beast::error_code error, int) {
        if (!error)
            stop();
    });
    m_impl->accept();
    // The captured reference is to an element of contexts, which stays valid because the vector
    // does not change after the constructor.
    for (auto& context : m_impl->contexts)
        m_impl->workers.emplace_back([&context] { context->run(); });
    return port;
}

void HttpServer::wait()
{
    // Blocks until stop() is called or a signal arrives. Joined threads are no longer joinable, so
    // the destructor passes over them.
    for (auto& worker : m_impl->workers)
        if (worker.joinable())
            worker.join();
}

void HttpServer::stop()
{
    m_impl->stop();
}

void HttpServer::collectMetrics(MetricFamilies& families) const
{
    m_impl->pools->answered.collect(families);
    const std::pair<const char*, const WorkPool*> pools[] = {{"requests", &m_impl->pools->requests},
        {"writes", &m_impl->pools->writes}, {"password_hashing", &m_impl->pools->passwordHashing}};
    std::vector<std::pair<prometheus::Labels, double>> queued, busy, refused;
    for (const auto& [name, pool] : pools) {
        // Read once per pool, so its three samples come from the same call. Queued and busy go up
        // and down and are gauges; refused is a running total and so a counter.
        auto load = pool->load();
        queued.push_back({{{"pool", name}}, static_cast<double>(load.queued)});
        busy.push_back({{{"pool", name}}, static_cast<double>(load.busy)});
        refused.push_back({{{"pool", name}}, static_cast<double>(load.refused)});
    }
    using prometheus::MetricType;
    families.push_back(pulledFamily("zelvio_work_pool_queued", "Requests waiting for a worker of the pool.",
        MetricType::Gauge, queued));
    families.push_back(pulledFamily("zelvio_work_pool_busy", "Workers of the pool at work.", MetricType::Gauge, busy));
    families.push_back(pulledFamily("zelvio_work_pool_refused_total",
        "Requests the pool refused, every worker busy and its queue full (answered 503 busy).", MetricType::Counter,
        refused));
}

}
