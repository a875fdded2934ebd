// One WebSocket connection to a Nostr relay (Boost.Beast, TLS through
// OpenSSL), driven by C++20 coroutines on a Boost.Asio executor.
#pragma once

#include <bantrel/relay/limits.hpp>
#include <bantrel/relay/messages.hpp>
#include <bantrel/relay/url.hpp>
#include <bantrel/result.hpp>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ssl/context.hpp>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace bantrel::relay {

namespace net = boost::asio;

// A client context that checks servers against the system's certificate
// store. Host names are checked per connection.
net::ssl::context make_tls_context();

class RelayConnection {
public:
    virtual ~RelayConnection() = default;

    // Opens the connection: TCP, then TLS for wss:// (SNI and the certificate
    // checked for the URL's host name), then the WebSocket handshake.
    static net::awaitable<Result<std::unique_ptr<RelayConnection>, std::string>> open(const RelayUrl& url,
                                                                                      net::ssl::context& tls,
                                                                                      ConnectionLimits limits = {});

    virtual net::awaitable<Result<Ok, std::string>> send(std::string text) = 0;
    // The next message's text; an error once the connection has ended.
    virtual net::awaitable<Result<std::string, std::string>> receive() = 0;
    // Ends the connection at once; pending operations finish with an error.
    virtual void close() = 0;

    const RelayUrl& url() const { return url_; }

protected:
    explicit RelayConnection(RelayUrl url) : url_(std::move(url)) {}

private:
    RelayUrl url_;
};

}  // namespace bantrel::relay
