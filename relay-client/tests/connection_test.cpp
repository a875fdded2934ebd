// Connections to an in-process WebSocket server, plain and over TLS with a
// test CA: the certificate and the host name are both checked.
#include <bantrel/relay/connection.hpp>

#include <gtest/gtest.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>

#include <optional>

namespace {

using namespace bantrel;
namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using net::ip::tcp;

// The directory must hold ca.pem, localhost.pem and localhost.key, which the TLS tests load.
const std::string tls_dir = BANTREL_TEST_TLS_DIR;

// Echoes every message; "big" is answered with `big_bytes` bytes instead.
template <class Stream>
net::awaitable<void> echo(websocket::stream<Stream> ws, std::size_t big_bytes) {
    // Without an error argument, use_awaitable turns a failed accept, read or write into an
    // exception. The client's close therefore ends the endless loop through the catch.
    try {
        co_await ws.async_accept(net::use_awaitable);
        for (;;) {
            // A new buffer for each round: async_read appends, so a reused one would still hold
            // the previous message.
            beast::flat_buffer buffer;
            co_await ws.async_read(buffer, net::use_awaitable);
            std::string text = beast::buffers_to_string(buffer.data());
            if (text == "big") text.assign(big_bytes, 'x');
            ws.text(true);
            co_await ws.async_write(net::buffer(text), net::use_awaitable);
        }
    } catch (const std::exception&) {
    }
}

// Listens on a loopback port and starts one echo coroutine per connection, with a TLS handshake
// first when `tls` is set. The coroutines reach the server through `this`, so `io` must not run
// once the server is gone.
struct Server {
    net::io_context& io;
    // Port 0 lets the system pick a free port, which port() then reports. The acceptor listens
    // from construction on, so a client may connect before serve() has run. It is built from `io`,
    // which must stay declared above it.
    tcp::acceptor acceptor{io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)};
    std::optional<net::ssl::context> tls;
    // At 0, the answer to "big" is an empty message.
    std::size_t big_bytes = 0;

    explicit Server(net::io_context& context, bool with_tls, std::size_t big = 0) : io(context), big_bytes(big) {
        if (with_tls) {
            tls.emplace(net::ssl::context::tls_server);
            tls->use_certificate_chain_file(tls_dir + "/localhost.pem");
            tls->use_private_key_file(tls_dir + "/localhost.key", net::ssl::context::pem);
        }
        // Accepting begins only when `io` runs, which ping() does.
        net::co_spawn(io, serve(), net::detached);
    }
    std::uint16_t port() const { return acceptor.local_endpoint().port(); }

    net::awaitable<void> serve() {
        for (;;) {
            boost::system::error_code error;
            tcp::socket socket = co_await acceptor.async_accept(net::redirect_error(net::use_awaitable, error));
            if (error) co_return;
            if (!tls) {
                net::co_spawn(io, echo(websocket::stream<beast::tcp_stream>(std::move(socket)), big_bytes),
                              net::detached);
                continue;
            }
            // The handshake has its own coroutine, so a client that stalls or breaks it off does
            // not hold up the accept loop.
            net::co_spawn(
                io,
                [this, socket = std::move(socket)]() mutable -> net::awaitable<void> {
                    beast::ssl_stream<beast::tcp_stream> stream(std::move(socket), *tls);
                    boost::system::error_code e;
                    co_await stream.async_handshake(net::ssl::stream_base::server,
                                                    net::redirect_error(net::use_awaitable, e));
                    // A failed handshake ends this connection alone; the server goes on accepting.
                    if (e) co_return;
                    co_await echo(websocket::stream<beast::ssl_stream<beast::tcp_stream>>(std::move(stream)),
                                  big_bytes);
                },
                net::detached);
        }
    }
};

// Starts from the context the client itself uses and adds one issuer, so the tests run against the
// client's own TLS settings.
net::ssl::context trusting_test_ca() {
    auto context = relay::make_tls_context();
    context.load_verify_file(tls_dir + "/ca.pem");
    return context;
}

// Connects, sends "ping" and waits for the echo; the outcome as text.
std::string ping(net::io_context& io, const std::string& address, net::ssl::context& tls,
                 relay::ConnectionLimits limits = {}, std::string message = "ping") {
    std::string outcome;
    auto url = relay::parse_relay_url(address);
    // An address the parser refuses gives its error as the outcome, and `io` is not run.
    if (!url) return url.error();
    net::co_spawn(
        io,
        [&]() -> net::awaitable<void> {
            // The server runs on; the outcome ends the wait.
            struct StopAtEnd {
                net::io_context& io;
                // As a destructor, this runs on each co_return and on an exception alike. `stop`
                // is declared before `connection`, so the connection is destroyed first.
                ~StopAtEnd() { io.stop(); }
            } stop{io};
            auto connection = co_await relay::RelayConnection::open(*url, tls, limits);
            if (!connection) {
                outcome = connection.error();
                co_return;
            }
            auto sent = co_await (*connection)->send(message);
            if (!sent) {
                outcome = sent.error();
                co_return;
            }
            auto answer = co_await (*connection)->receive();
            // The prefix keeps an echoed message apart from an error text.
            outcome = answer ? "echo:" + *answer : answer.error();
            (*connection)->close();
        },
        net::detached);
    // Returns once stop() is called, or after 20 seconds. In the second case the outcome is still
    // empty, which fails the expectations of the tests below.
    io.run_for(std::chrono::seconds(20));
    return outcome;
}

TEST(RelayConnection, PlainWebSocketOnLoopback) {
    net::io_context io;
    // The answer to "big" is 4096 bytes, four times the 1024 that the second connection allows.
    Server server(io, false, 4096);
    auto tls = relay::make_tls_context();
    const std::string address = "ws://127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(ping(io, address, tls), "echo:ping");
    // StopAtEnd has left `io` stopped; without this, the next run_for would return at once with an
    // empty outcome.
    io.restart();
    // A message beyond the limit ends the connection instead of growing memory.
    const std::string refused = ping(io, address, tls, {.max_message_bytes = 1024}, "big");
    EXPECT_NE(refused.find("the connection ended"), std::string::npos) << refused;
}

// The case that must succeed: the issuer is trusted and the name matches. The next two tests each
// change one of these, so their failures can be put down to that change.
TEST(RelayConnection, TlsWithATrustedCertificateForTheHost) {
    net::io_context io;
    Server server(io, true);
    auto tls = trusting_test_ca();
    EXPECT_EQ(ping(io, "wss://localhost:" + std::to_string(server.port()), tls), "echo:ping");
}

// Same server and same trusted issuer as above; only the host in the address differs.
TEST(RelayConnection, TlsRefusesAnotherHostName) {
    net::io_context io;
    Server server(io, true);
    auto tls = trusting_test_ca();
    // The certificate names "localhost", not "127.0.0.1".
    const std::string outcome = ping(io, "wss://127.0.0.1:" + std::to_string(server.port()), tls);
    EXPECT_NE(outcome.find("TLS handshake failed"), std::string::npos) << outcome;
}

// The host name matches here, but the context lacks the test CA, so the certificate has no trusted
// issuer.
TEST(RelayConnection, TlsRefusesACertificateOutsideTheSystemStore) {
    net::io_context io;
    Server server(io, true);
    auto tls = relay::make_tls_context();
    const std::string outcome = ping(io, "wss://localhost:" + std::to_string(server.port()), tls);
    EXPECT_NE(outcome.find("TLS handshake failed"), std::string::npos) << outcome;
}

TEST(RelayConnection, NothingListening) {
    net::io_context io;
    // Bound only to learn a port that was free a moment ago; it is closed before the attempt so
    // that the connection is refused.
    tcp::acceptor closed(io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    const auto port = closed.local_endpoint().port();
    closed.close();
    auto tls = relay::make_tls_context();
    const std::string outcome = ping(io, "ws://127.0.0.1:" + std::to_string(port), tls);
    EXPECT_NE(outcome.find("cannot connect"), std::string::npos) << outcome;
}

}  // namespace
