// The key file: only a private file with one key in it is accepted, and
// generating one never replaces an existing file.
#include "key_file.hpp"

#include <bantrel/testing/known_values.hpp>
#include <bantrel/testing/temp_dir.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace bantrel::signer {
namespace {

using namespace test;

// The stream is a temporary, so the contents are flushed and closed before chmod, which sets the
// exact mode whatever the umask. A failed ASSERT here returns from this helper only; the calling
// test goes on.
void write_file(const std::string& path, const std::string& contents, mode_t mode) {
    std::ofstream(path) << contents;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// The mask drops the file type bits of st_mode, so a regular file with mode 0600 compares equal to
// 0600.
mode_t mode_of(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

struct LoadCase {
    const char* name;
    std::string contents;
    mode_t mode;
    const char* error_part;  // null: the key loads
};

// Found by GoogleTest when it prints a parameter: a failure then shows the case's name and not its
// contents, which may hold a key.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class LoadKeyFile : public testing::TestWithParam<LoadCase> {};

// Each refused case must fail for its own reason, so the message is matched against error_part; it
// must also name the path, so that the user knows which file to mend.
TEST_P(LoadKeyFile, AcceptsOnlyAPrivateFileWithOneKey) {
    TempDir dir;
    const std::string path = dir.file("key");
    write_file(path, GetParam().contents, GetParam().mode);
    const auto key = load_key_file(path);
    if (GetParam().error_part == nullptr) {
        ASSERT_TRUE(key) << key.error();
        EXPECT_EQ(nostr::public_key(*key).to_hex(), public_key_hex);
        return;
    }
    ASSERT_FALSE(key);
    EXPECT_NE(key.error().find(GetParam().error_part), std::string::npos) << key.error();
    EXPECT_NE(key.error().find(path), std::string::npos) << key.error();
    // Whatever the file held, the message must not repeat it.
    EXPECT_EQ(key.error().find("0000000003"), std::string::npos) << key.error();
}

const std::string key_line = std::string(secret_key_hex) + "\n";

// The loading cases cover a newline, none at all and a carriage return before it. Each bad mode
// adds a single permission bit to 0600, such as 0040 in 0640, so that no bit can hide behind
// another. "TwoLines" expects "too large" rather than the complaint about digits: the size is
// judged first. "Short" lacks one digit, while "NotHex" has the right length and one wrong
// character.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadKeyFile,
    testing::Values(LoadCase{"Private", key_line, 0600, nullptr},
                    LoadCase{"OwnerReadOnly", secret_key_hex, 0400, nullptr},
                    LoadCase{"CarriageReturn", std::string(secret_key_hex) + "\r\n", 0600, nullptr},
                    LoadCase{"GroupReadable", key_line, 0640, "group or others"},
                    LoadCase{"WorldReadable", key_line, 0604, "group or others"},
                    LoadCase{"GroupWritable", key_line, 0620, "group or others"},
                    LoadCase{"Short", std::string(secret_key_hex).substr(1), 0600, "64 hexadecimal"},
                    LoadCase{"TwoLines", key_line + key_line, 0600, "too large"},
                    LoadCase{"NotHex", std::string(63, '0') + "g", 0600, "64 hexadecimal"},
                    LoadCase{"ZeroKey", std::string(64, '0'), 0600, "not hold a valid"},
                    LoadCase{"Empty", "", 0600, "64 hexadecimal"}),
    [](const auto& info) { return std::string(info.param.name); });

// Root can open the file whoever owns it, so the refusal has to come from an ownership check and
// not from a failed open. The mode stays 0600, which rules out the permission check as the cause.
TEST(LoadKeyFileOwner, RefusesAFileOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "changing a file's owner needs root";
    TempDir dir;
    const std::string path = dir.file("key");
    write_file(path, key_line, 0600);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    const auto key = load_key_file(path);
    ASSERT_FALSE(key);
    EXPECT_NE(key.error().find("not to this user"), std::string::npos) << key.error();
}

// The link's target would load by itself, so only the link can be the reason for the refusal. The
// missing file must give a different message, which keeps the two troubles apart for the user.
TEST(LoadKeyFileLinks, RefusesASymbolicLinkAndAMissingFile) {
    TempDir dir;
    write_file(dir.file("real"), key_line, 0600);
    ASSERT_EQ(::symlink((dir.file("real")).c_str(), (dir.file("link")).c_str()), 0);
    const auto linked = load_key_file(dir.file("link"));
    ASSERT_FALSE(linked);
    EXPECT_NE(linked.error().find("symbolic link"), std::string::npos) << linked.error();
    const auto missing = load_key_file(dir.file("missing"));
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("cannot open"), std::string::npos) << missing.error();
}

// Neither parent directory exists beforehand, so both must be created, and each with mode 0700.
// Comparing public keys shows that the key returned is the one on disk.
TEST(GenerateKeyFile, CreatesAPrivateFileInAPrivateDirectoryThatLoadsBack) {
    TempDir dir;
    const std::string path = dir.file("config/bantrel-signer/key");
    const auto generated = generate_key_file(path);
    ASSERT_TRUE(generated) << generated.error();
    EXPECT_EQ(mode_of(path), 0600u);
    EXPECT_EQ(mode_of(dir.file("config/bantrel-signer")), 0700u);
    EXPECT_EQ(mode_of(dir.file("config")), 0700u);
    const auto loaded = load_key_file(path);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(nostr::public_key(*loaded), nostr::public_key(*generated));
}

TEST(GenerateKeyFile, NeverReplacesAnExistingFile) {
    TempDir dir;
    const std::string path = dir.file("key");
    write_file(path, key_line, 0600);
    const auto generated = generate_key_file(path);
    ASSERT_FALSE(generated);
    EXPECT_NE(generated.error().find("already exists"), std::string::npos) << generated.error();
    // The error alone would not show that the old key survived, so the contents are compared as
    // well.
    EXPECT_EQ(read_text_file(path), key_line);
}

// Two paths are needed, because a second call on the same one would be refused.
TEST(GenerateKeyFile, GivesDifferentKeysEachTime) {
    TempDir dir;
    const auto first = generate_key_file(dir.file("a"));
    const auto second = generate_key_file(dir.file("b"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(nostr::public_key(*first), nostr::public_key(*second));
}

// A relative first argument is passed over just like a null one, and the path then falls back to
// .config under the second. With neither there is no path to give, which is an error and not a
// guess at the current directory.
TEST(DefaultKeyFilePath, PrefersAnAbsoluteXdgConfigHome) {
    EXPECT_EQ(*default_key_file_path("/x/cfg", "/home/u"), "/x/cfg/bantrel-signer/key");
    EXPECT_EQ(*default_key_file_path("relative", "/home/u"), "/home/u/.config/bantrel-signer/key");
    EXPECT_EQ(*default_key_file_path(nullptr, "/home/u"), "/home/u/.config/bantrel-signer/key");
    EXPECT_FALSE(default_key_file_path(nullptr, nullptr));
}

}  // namespace
}  // namespace bantrel::signer
