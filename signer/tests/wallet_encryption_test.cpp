// The memory of a wallet's NIP-44 v2 offer: per wallet key, on disk, and a
// file that cannot be trusted is an error rather than "never offered".
#include "wallet_encryption.hpp"

#include <bantrel/testing/temp_dir.hpp>

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace bantrel::signer {
namespace {

nostr::XOnlyPublicKey wallet_of(char digit) {
    return nostr::public_key(*nostr::SecretKey::from_hex(std::string(63, '0') + digit));
}

TEST(WalletEncryption, RememberedPerWalletKeyAndKeptOnDisk) {
    test::TempDir dir;
    const std::string path = wallet_encryption_path(dir.file("wallet"));
    EXPECT_EQ(path, dir.file("wallet-encryption"));
    const auto ours = wallet_of('7');
    const auto other = wallet_of('5');

    auto missing = nip44_v2_seen(path, ours);
    ASSERT_TRUE(missing) << missing.error();
    EXPECT_FALSE(*missing);

    ASSERT_TRUE(remember_nip44_v2(path, other));
    EXPECT_FALSE(*nip44_v2_seen(path, ours));  // another wallet's offer is not ours
    ASSERT_TRUE(remember_nip44_v2(path, ours));
    EXPECT_TRUE(*nip44_v2_seen(path, ours));
    EXPECT_TRUE(*nip44_v2_seen(path, other));
    EXPECT_EQ(test::read_text_file(path), "nip44_v2 " + other.to_hex() + "\nnip44_v2 " + ours.to_hex() + "\n");
}

TEST(WalletEncryption, AFileOthersMayWriteIsAnError) {
    test::TempDir dir;
    const std::string path = dir.file("wallet-encryption");
    std::ofstream(path) << "nip44_v2 " << wallet_of('7').to_hex() << "\n";
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    EXPECT_FALSE(nip44_v2_seen(path, wallet_of('7')));
}

}  // namespace
}  // namespace bantrel::signer
