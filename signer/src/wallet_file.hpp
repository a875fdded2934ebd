// The wallet connection on disk: the NIP-47 connection URI in a private file
// beside the key, written by --connect-wallet and removed by
// --disconnect-wallet. It holds the connection's secret.
#pragma once

#include <bantrel/nwc/connection_uri.hpp>
#include <bantrel/result.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace bantrel::signer {

// "wallet" in the key file's directory.
std::string wallet_file_path(const std::string& key_path);
// "payments.log" beside it: the payments made through that wallet.
std::string payment_log_path(const std::string& key_path);

// Checks the URI and stores it in a new private file; an existing connection
// is kept (disconnect it first). Messages never quote the URI.
Result<nwc::WalletConnection, std::string> connect_wallet(const std::string& path, std::string_view uri);

// Nothing when no wallet is connected; an error when the file is there but
// is not private or does not hold a valid connection.
Result<std::optional<nwc::WalletConnection>, std::string> load_wallet(const std::string& path);

// Removes the file; an error when there is none.
Result<Ok, std::string> disconnect_wallet(const std::string& path);

}  // namespace bantrel::signer
