// The signer's secret key on disk: one line of 64 hex digits in a file only
// its owner can read.
#pragma once

#include <bantrel/nostr/keys.hpp>
#include <bantrel/result.hpp>

#include <string>

namespace bantrel::signer {

// $XDG_CONFIG_HOME/bantrel-signer/key, else $HOME/.config/bantrel-signer/key.
// The arguments are the variables' values (null when unset).
Result<std::string, std::string> default_key_file_path(const char* xdg_config_home, const char* home);

Result<nostr::SecretKey, std::string> load_key_file(const std::string& path);

// Writes a fresh key to a new file (mode 0600; an existing file is kept).
Result<nostr::SecretKey, std::string> generate_key_file(const std::string& path);

// Writes `key` to a new file with the same rules.
Result<Ok, std::string> store_key_file(const std::string& path, const nostr::SecretKey& key);

// Fine when no file (nor link) is at `path`, so a key may be written there.
Result<Ok, std::string> check_no_key_file(const std::string& path);

}  // namespace bantrel::signer
