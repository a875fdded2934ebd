/*
 * Builds the signer's method table around a fixed test key and returns a function that has it
 * answer a text and drops the answer.
 */
#include "signer_reader.hpp"

#include "rpc.hpp"
#include "signer_methods.hpp"

#include <bantrel/nostr/keys.hpp>

#include <memory>

namespace bantrel::bench {

std::function<void(const std::string&)> signer_request_reader() {
    auto key = std::make_shared<const nostr::SecretKey>(*nostr::SecretKey::from_hex(std::string(63, '0') + "3"));
    auto methods = std::make_shared<const signer::MethodTable>(signer::make_signer_methods(key, {}));
    // The captured shared pointer keeps the table alive after this function returns.
    return [methods](const std::string& text) { (void)methods->answer_text(text); };
}

}  // namespace bantrel::bench
