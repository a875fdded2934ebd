// The signer's reader of requests, in a file and a target of its own: the
// signer runs on Boost.Asio, the rest of the bench (the desktop's bridge, the
// signer client) on standalone Asio, and no file includes both.
#pragma once

#include <functional>
#include <string>

namespace bantrel::bench {

// Answers a request text as the signer does (a signer of a fixed test key).
std::function<void(const std::string&)> signer_request_reader();

}  // namespace bantrel::bench
