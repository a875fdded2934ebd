/*
 * Stores, loads and removes the wallet connection, and derives its path and the payment log's from
 * the key file's directory. connect_wallet and load_wallet use the same URI parser, so a
 * connection is checked both before it is written and after it is read. Each wipes its buffer
 * holding the URI before it looks at the outcome.
 */
#include "wallet_file.hpp"
#include "os_error.hpp"

#include "private_file.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace bantrel::signer {
namespace {

constexpr std::size_t max_wallet_file_bytes = 16 * 1024;

}  // namespace

std::string wallet_file_path(const std::string& key_path) {
    return (std::filesystem::path(key_path).parent_path() / "wallet").string();
}

std::string payment_log_path(const std::string& key_path) {
    return (std::filesystem::path(key_path).parent_path() / "payments.log").string();
}

Result<nwc::WalletConnection, std::string> connect_wallet(const std::string& path, std::string_view uri) {
    auto connection = nwc::parse_connection_uri(uri);
    if (!connection) return fail("not a wallet connection: " + connection.error());
    // Built from the parsed connection, so the file holds the URI as the library writes it, not
    // the text the user gave.
    std::string stored = nwc::connection_uri(*connection) + "\n";
    auto created = create_private_file(path, stored);
    // Before the check below, so that the error return leaves no secret in this buffer either.
    wipe(stored);
    if (!created) return fail(std::move(created.error()));
    return std::move(*connection);
}

Result<std::optional<nwc::WalletConnection>, std::string> load_wallet(const std::string& path) {
    if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT) {
        // A dangling symbolic link is not "no wallet": the open below says what it is.
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error)) return std::optional<nwc::WalletConnection>{};
    }
    auto contents = read_private_file(path, max_wallet_file_bytes);
    if (!contents) return fail(std::move(contents.error()));
    auto connection = nwc::parse_connection_uri(*contents);
    wipe(*contents);
    if (!connection) return fail(path + " does not hold a valid wallet connection: " + connection.error());
    return std::optional<nwc::WalletConnection>(std::move(*connection));
}

Result<Ok, std::string> disconnect_wallet(const std::string& path) {
    if (::unlink(path.c_str()) != 0) {
        // Saved at once: building the message may change errno.
        const int error = errno;
        if (error == ENOENT) return fail("no wallet is connected (" + path + " does not exist)");
        return fail("cannot remove " + path + ": " + os_error(error));
    }
    return Ok{};
}

}  // namespace bantrel::signer
