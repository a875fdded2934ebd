// A secret key as people carry it: NIP-19 "nsec1...", 64 hex digits, or a
// NIP-49 "ncryptsec1..." sealed with a password (scrypt, then
// XChaCha20-Poly1305). What `--import` reads. Messages never quote the text.
#pragma once

#include <bantrel/nostr/keys.hpp>
#include <bantrel/result.hpp>

#include <cstdint>
#include <string_view>

namespace bantrel::signer {

enum class KeySpelling { nsec, hex, ncryptsec };

// Which spelling `text` is in (white space around it ignored), or why it is
// none of them.
Result<KeySpelling, std::string> key_spelling(std::string_view text);

// The most scrypt work an ncryptsec may ask for: 2^22 rounds take 4 GiB, the
// most NIP-49 lists.
inline constexpr std::uint8_t max_ncryptsec_log_n = 22;

// The key in `text`; `password` is used for an ncryptsec only, whose
// scrypt may take at most 2^max_log_n rounds.
Result<nostr::SecretKey, std::string> read_key_text(std::string_view text, std::string_view password,
                                                    std::uint8_t max_log_n = max_ncryptsec_log_n);

}  // namespace bantrel::signer
