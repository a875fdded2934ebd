// What the signer remembers of its wallet's encryption: once the wallet's
// info event offered NIP-44 v2, a line in a private file beside the wallet
// file says so, and no request to that wallet is ever encrypted with NIP-04
// again (a relay could serve an older info event to downgrade us).
#pragma once

#include <bantrel/nostr/keys.hpp>
#include <bantrel/result.hpp>

#include <string>

namespace bantrel::signer {

// "wallet-encryption" beside the wallet file.
std::string wallet_encryption_path(const std::string& wallet_path);

// Whether `wallet` offered NIP-44 v2 before: false when the file is missing
// or names only other wallets; an error when it is there and cannot be read.
Result<bool, std::string> nip44_v2_seen(const std::string& path, const nostr::XOnlyPublicKey& wallet);

// Records that `wallet` offers NIP-44 v2 (on disk when this returns).
Result<Ok, std::string> remember_nip44_v2(const std::string& path, const nostr::XOnlyPublicKey& wallet);

}  // namespace bantrel::signer
