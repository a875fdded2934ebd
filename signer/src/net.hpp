// The signer's one Asio: Boost.Asio, the one Boost.Beast (the relay client
// under the wallet client) runs on, so the wallet client is awaited on the
// signer's own loop.
#pragma once

// Boost 1.74's awaitable.hpp uses std::exchange without including it.
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/system/error_code.hpp>

namespace bantrel::signer {

namespace net = boost::asio;
using boost::system::error_code;

}  // namespace bantrel::signer
