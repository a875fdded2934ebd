// The signer's four methods over its secret key, its relay list and its
// wallet setting.
#pragma once

#include "rpc.hpp"

#include <nip70/protocol.hpp>

#include <bantrel/nostr/keys.hpp>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace bantrel::signer {

struct ConfiguredRelay {
    std::string url;
    nip70::RelayPolicy access;
    friend bool operator==(const ConfiguredRelay&, const ConfiguredRelay&) = default;
};

enum class WalletMode {
    none,       // payments fail with a clear text
    simulated,  // payments "succeed" with a made-up preimage; tests and demos only
};

struct SignerPolicy {
    std::vector<ConfiguredRelay> relays;
    WalletMode wallet = WalletMode::none;
    // Methods answered with "Rejected" (code 1), as if the user declined.
    std::set<std::string, std::less<>> rejected_methods;
    // Methods answered with a signer failure (code 2).
    std::set<std::string, std::less<>> failing_methods;
};

// The methods whose requests "--reject" refuses: those that act with the key
// or the wallet on the client's behalf.
inline const std::set<std::string, std::less<>> signing_methods = {std::string(nip70::method::sign_event),
                                                                   std::string(nip70::method::pay_invoice)};

inline constexpr const char* no_wallet_text = "no wallet is configured in this signer";
// payInvoice's refusal of an invoice of a test network, before anything is
// counted or sent: a wallet would fail it later with a less clear error.
inline constexpr const char* other_network_text = "this invoice is for another network (testnet/regtest)";

class WalletPayments;

// With `payments`, payInvoice pays through the user's wallet (and waits);
// without, it follows policy.wallet.
MethodTable make_signer_methods(std::shared_ptr<const nostr::SecretKey> key, SignerPolicy policy,
                                std::shared_ptr<WalletPayments> payments = nullptr);

}  // namespace bantrel::signer
