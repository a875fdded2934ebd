/*
 * Keeps a growing list of the wallets that offered NIP-44 v2. remember_nip44_v2 appends a line and
 * nip44_v2_seen searches for it, both through line_for, so the two must keep sharing one format.
 */
#include "wallet_encryption.hpp"

#include "private_file.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace bantrel::signer {
namespace {

constexpr std::size_t max_file_bytes = 64 * 1024;

// One line per wallet that offered NIP-44 v2.
std::string line_for(const nostr::XOnlyPublicKey& wallet) { return "nip44_v2 " + wallet.to_hex() + "\n"; }

}  // namespace

std::string wallet_encryption_path(const std::string& wallet_path) {
    return (std::filesystem::path(wallet_path).parent_path() / "wallet-encryption").string();
}

Result<bool, std::string> nip44_v2_seen(const std::string& path, const nostr::XOnlyPublicKey& wallet) {
    // access follows links, so a dangling one gives ENOENT too; it goes on to the read instead of
    // passing for "never seen".
    if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error)) return false;
    }
    auto contents = read_private_file(path, max_file_bytes);
    if (!contents) return fail(std::move(contents.error()));
    const std::string line = line_for(wallet);
    // Only a whole line counts: at the start or after a newline.
    return contents->starts_with(line) || contents->find("\n" + line) != std::string::npos;
}

Result<Ok, std::string> remember_nip44_v2(const std::string& path, const nostr::XOnlyPublicKey& wallet) {
    return append_private_file(path, line_for(wallet));
}

}  // namespace bantrel::signer
