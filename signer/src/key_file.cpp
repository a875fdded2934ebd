/*
 * Keeps a secret key on disk as one line of hex text and works out the path used when none is
 * given. Loading accepts the digits with or without a line end, and wipes the text it read before
 * it returns the key or rejects it. Generating stores the key first, so a caller gets a new key
 * only once it has been written.
 */
#include "key_file.hpp"

#include "os_error.hpp"
#include "private_file.hpp"

#include <bantrel/nostr/hex.hpp>

#include <string_view>

#include <sys/stat.h>
#include <cerrno>

namespace bantrel::signer {
namespace {

constexpr std::size_t key_hex_digits = 64;

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

Result<std::string, std::string> default_key_file_path(const char* xdg_config_home, const char* home) {
    // XDG asks to ignore a relative value.
    if (xdg_config_home != nullptr && xdg_config_home[0] == '/') {
        return std::string(xdg_config_home) + "/bantrel-signer/key";
    }
    // An empty value has the terminating null as its first character, so it is passed over like an
    // unset one.
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/bantrel-signer/key";
    return fail(std::string("neither XDG_CONFIG_HOME nor HOME is set; give --key-file PATH"));
}

Result<nostr::SecretKey, std::string> load_key_file(const std::string& path) {
    auto contents = read_private_file(path, key_hex_digits + 2);
    if (!contents) return fail(contents.error());
    std::string_view text = *contents;
    // One line end is dropped, '\n' before '\r', so "\r\n" goes whole; a second newline would
    // leave 65 characters and be refused.
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.ends_with('\r')) text.remove_suffix(1);
    bool well_formed = text.size() == key_hex_digits;
    for (char c : text) well_formed = well_formed && is_hex_digit(c);
    // The messages never quote the contents: they may be most of a key.
    if (!well_formed) {
        wipe(*contents);
        return fail(path + " must hold the secret key as 64 hexadecimal digits");
    }
    // The text is a view into the contents, so the key must be parsed before the wipe.
    auto key = nostr::SecretKey::from_hex(text);
    wipe(*contents);
    if (!key) return fail(path + " does not hold a valid secret key");
    return std::move(*key);
}

Result<nostr::SecretKey, std::string> generate_key_file(const std::string& path) {
    auto key = nostr::SecretKey::generate();
    if (!key) return fail("cannot generate a key: " + key.error());
    if (auto stored = store_key_file(path, *key); !stored) return fail(std::move(stored.error()));
    return std::move(*key);
}

Result<Ok, std::string> store_key_file(const std::string& path, const nostr::SecretKey& key) {
    std::string line = nostr::to_hex(key.secret_bytes()) + "\n";
    auto created = create_private_file(path, line);
    wipe(line);
    return created;
}

Result<Ok, std::string> check_no_key_file(const std::string& path) {
    struct stat info {};
    // lstat does not follow a link, so even one that points nowhere counts as taken.
    if (::lstat(path.c_str(), &info) == 0) return fail(path + " already exists; it is not overwritten");
    if (errno != ENOENT) return fail("cannot inspect " + path + ": " + os_error(errno));
    return Ok{};
}

}  // namespace bantrel::signer
