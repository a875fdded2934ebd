/*
 * Opens a WebSocket to a relay over plain TCP or TLS and carries whole text messages across it.
 * RelayConnection::open builds the full stream stack first, then brings it up from the bottom: TCP
 * connect, TLS handshake if the URL asks for it, WebSocket upgrade. The caller gets the connection
 * only after the last step succeeds; an earlier failure returns an error text starting with the
 * URL, and the half-open stream is destroyed with its unique_ptr.
 */
#include <bantrel/relay/connection.hpp>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>

#include <openssl/ssl.h>

namespace bantrel::relay {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;
using net::ip::tcp;

// Makes a failed operation fill `error` instead of throwing from co_await. The reference is
// written on completion, so it must name a variable that outlives the wait, such as a coroutine
// local.
auto awaitable_with(error_code& error) { return net::redirect_error(net::use_awaitable, error); }

// One implementation for both transports: Stream is a bare tcp_stream or an ssl_stream around one,
// and get_lowest_layer reaches the TCP socket in either case.
template <class Stream>
class WebSocketConnection final : public RelayConnection {
public:
    template <class... Args>
    WebSocketConnection(RelayUrl url, std::size_t max_message_bytes, Args&&... args)
        : RelayConnection(std::move(url)), ws_(std::forward<Args>(args)...) {
        ws_.read_message_max(max_message_bytes);
    }

    websocket::stream<Stream>& ws() { return ws_; }

    // `text` is taken by value so that the coroutine frame keeps the bytes alive while the write
    // is pending. Beast allows one write at a time, so await each send before starting the next; a
    // receive may be pending meanwhile.
    net::awaitable<Result<Ok, std::string>> send(std::string text) override {
        error_code error;
        ws_.text(true);
        co_await ws_.async_write(net::buffer(text), awaitable_with(error));
        if (error) co_return fail(url().text() + ": sending failed: " + error.message());
        co_return Ok{};
    }

    net::awaitable<Result<std::string, std::string>> receive() override {
        beast::flat_buffer buffer;
        error_code error;
        co_await ws_.async_read(buffer, awaitable_with(error));
        if (error) co_return fail(url().text() + ": the connection ended: " + error.message());
        co_return beast::buffers_to_string(buffer.data());
    }

    // Skips the WebSocket closing handshake, so it never waits for the peer. Keep the object alive
    // until pending operations have completed with their errors.
    void close() override {
        error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).close();
    }

private:
    websocket::stream<Stream> ws_;
};

net::awaitable<Result<Ok, std::string>> connect_tcp(beast::tcp_stream& stream, const RelayUrl& url,
                                                    std::chrono::steady_clock::duration timeout) {
    const auto executor = co_await net::this_coro::executor;
    tcp::resolver resolver(executor);
    error_code error;
    const auto endpoints = co_await resolver.async_resolve(url.host, std::to_string(url.port), awaitable_with(error));
    if (error) co_return fail(url.text() + ": cannot resolve " + url.host + ": " + error.message());
    // This deadline outlasts the connect: it keeps running through the TLS and WebSocket
    // handshakes until websocket_handshake clears it.
    stream.expires_after(timeout);
    co_await stream.async_connect(endpoints, awaitable_with(error));
    if (error) co_return fail(url.text() + ": cannot connect: " + error.message());
    co_return Ok{};
}

template <class Stream>
net::awaitable<Result<Ok, std::string>> websocket_handshake(websocket::stream<Stream>& ws, const RelayUrl& url) {
    error_code error;
    co_await ws.async_handshake(url.host_header(), url.target, awaitable_with(error));
    if (error) co_return fail(url.text() + ": WebSocket handshake failed: " + error.message());
    // From here on, Beast's own timeouts for an open WebSocket apply.
    beast::get_lowest_layer(ws).expires_never();
    // The suggested client settings have no idle limit, so receive() on a quiet relay waits until
    // a message, a failure or close().
    ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    co_return Ok{};
}

}  // namespace

net::ssl::context make_tls_context() {
    net::ssl::context context(net::ssl::context::tls_client);
    context.set_default_verify_paths();
    // Without this, OpenSSL's client would finish the handshake even with an untrusted
    // certificate.
    context.set_verify_mode(net::ssl::verify_peer);
    SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION);
    return context;
}

// `url` and `tls` are held by reference across suspensions, so both must outlive the awaited call.
net::awaitable<Result<std::unique_ptr<RelayConnection>, std::string>> RelayConnection::open(const RelayUrl& url,
                                                                                            net::ssl::context& tls,
                                                                                            ConnectionLimits limits) {
    const auto executor = co_await net::this_coro::executor;
    if (!url.tls) {
        auto connection =
            std::make_unique<WebSocketConnection<beast::tcp_stream>>(url, limits.max_message_bytes, executor);
        auto& ws = connection->ws();
        if (auto c = co_await connect_tcp(beast::get_lowest_layer(ws), url, limits.connect_timeout); !c) {
            co_return fail(std::move(c.error()));
        }
        if (auto h = co_await websocket_handshake(ws, url); !h) co_return fail(std::move(h.error()));
        co_return std::unique_ptr<RelayConnection>(std::move(connection));
    }

    using TlsStream = beast::ssl_stream<beast::tcp_stream>;
    auto connection = std::make_unique<WebSocketConnection<TlsStream>>(url, limits.max_message_bytes, executor, tls);
    auto& ws = connection->ws();
    if (auto c = co_await connect_tcp(beast::get_lowest_layer(ws), url, limits.connect_timeout); !c) {
        co_return fail(std::move(c.error()));
    }
    auto& tls_stream = ws.next_layer();
    // SNI, so that a server with many names picks the certificate for ours.
    if (!SSL_set_tlsext_host_name(tls_stream.native_handle(), url.host.c_str())) {
        co_return fail(url.text() + ": cannot set the TLS server name");
    }
    // Chain verification alone would accept a valid certificate issued for another host. Like SNI,
    // this must be set before the handshake starts.
    tls_stream.set_verify_callback(net::ssl::host_name_verification(url.host));
    error_code error;
    co_await tls_stream.async_handshake(net::ssl::stream_base::client, awaitable_with(error));
    if (error) co_return fail(url.text() + ": TLS handshake failed: " + error.message());
    if (auto h = co_await websocket_handshake(ws, url); !h) co_return fail(std::move(h.error()));
    co_return std::unique_ptr<RelayConnection>(std::move(connection));
}

}  // namespace bantrel::relay
