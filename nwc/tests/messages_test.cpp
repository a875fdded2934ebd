#include <bantrel/nwc/messages.hpp>

#include <bantrel/nostr/nip04.hpp>
#include <bantrel/nostr/nip44.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace bantrel;
using Json = nlohmann::ordered_json;

nostr::SecretKey key(char digit) { return *nostr::SecretKey::from_hex(std::string(63, '0') + digit); }

struct Peers {
    nostr::SecretKey wallet_key = key('7');
    nwc::WalletConnection connection{nostr::public_key(key('7')),
                                     {*relay::parse_relay_url("ws://127.0.0.1:1")}, key('9')};
    std::string client = nostr::public_key(key('9')).to_hex();
};

nostr::NostrEvent sign(nostr::UnsignedNostrEvent event, const nostr::SecretKey& by) {
    return *nostr::sign_event(event, by);
}

TEST(WalletInfo, MethodsAndEncryptions) {
    Peers peers;
    const struct {
        const char* name;
        nostr::Tags tags;
        bool nip44;
        bool nip04;
        std::optional<nwc::Encryption> chosen;
    } cases[] = {
        {"both", {{"encryption", "nip44_v2 nip04"}}, true, true, nwc::Encryption::nip44_v2},
        {"nip44 only", {{"encryption", "nip44_v2"}}, true, false, nwc::Encryption::nip44_v2},
        {"nip04 named", {{"encryption", "nip04"}}, false, true, nwc::Encryption::nip04},
        {"no tag means nip04", {{"notifications", "payment_sent"}}, false, true, nwc::Encryption::nip04},
        {"nothing we speak", {{"encryption", "nip99"}}, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        nostr::UnsignedNostrEvent event;
        event.kind = nwc::info_kind;
        event.tags = c.tags;
        event.content = "pay_invoice  get_balance\tmake_invoice";
        auto info = nwc::read_info_event(sign(event, peers.wallet_key), peers.connection.wallet);
        ASSERT_TRUE(info) << c.name;
        EXPECT_EQ(info->methods, (std::set<std::string, std::less<>>{"pay_invoice", "get_balance", "make_invoice"}));
        EXPECT_EQ(info->nip44_v2, c.nip44) << c.name;
        EXPECT_EQ(info->nip04, c.nip04) << c.name;
        auto chosen = nwc::choose_encryption(*info);
        EXPECT_EQ(chosen ? std::optional(*chosen) : std::nullopt, c.chosen) << c.name;
    }
    nostr::UnsignedNostrEvent by_stranger;
    by_stranger.kind = nwc::info_kind;
    EXPECT_FALSE(nwc::read_info_event(sign(by_stranger, key('5')), peers.connection.wallet));
}

TEST(PayInvoiceRequest, SignedByTheConnectionAndReadableOnlyByTheWallet) {
    Peers peers;
    for (auto encryption : {nwc::Encryption::nip44_v2, nwc::Encryption::nip04}) {
        auto request = nwc::pay_invoice_request(peers.connection, encryption, "lnbc1invoice", 1700000000, 1700000060);
        ASSERT_TRUE(request) << request.error();
        EXPECT_TRUE(nostr::verify_event(*request));
        EXPECT_EQ(request->kind, 23194);
        EXPECT_EQ(request->pubkey, peers.client);  // never the user's own key
        EXPECT_EQ(request->created_at, 1700000000);
        const bool nip44 = encryption == nwc::Encryption::nip44_v2;
        nostr::Tags expected = {{"p", peers.connection.wallet.to_hex()}};
        if (nip44) expected.push_back({"encryption", "nip44_v2"});
        expected.push_back({"expiration", "1700000060"});
        EXPECT_EQ(request->tags, expected);
        const auto client = *nostr::XOnlyPublicKey::from_hex(peers.client);
        auto plaintext = nip44 ? nostr::nip44::decrypt(request->content,
                                                       nostr::nip44::conversation_key(peers.wallet_key, client))
                               : nostr::nip04::decrypt(request->content, peers.wallet_key, client);
        ASSERT_TRUE(plaintext) << plaintext.error();
        EXPECT_EQ(Json::parse(*plaintext),
                  Json::parse(R"({"method":"pay_invoice","params":{"invoice":"lnbc1invoice"}})"));
    }
}

TEST(PayInvoiceResponse, ReadsPreimagesAndErrorsAndRefusesTheRest) {
    Peers peers;
    const std::string request_id(64, 'e');
    const std::string preimage(64, 'a');
    const auto client = *nostr::XOnlyPublicKey::from_hex(peers.client);
    auto make = [&](const std::string& body, const nostr::SecretKey& by, nostr::Tags tags,
                    nwc::Encryption encryption = nwc::Encryption::nip44_v2, std::int64_t kind = 23195) {
        nostr::UnsignedNostrEvent event;
        event.kind = kind;
        event.tags = std::move(tags);
        event.content = encryption == nwc::Encryption::nip44_v2
                            ? *nostr::nip44::encrypt(body, nostr::nip44::conversation_key(by, client))
                            : *nostr::nip04::encrypt(body, by, client);
        return sign(event, by);
    };
    const nostr::Tags ours = {{"p", peers.client}, {"e", request_id}};
    const std::string success = R"({"result_type":"pay_invoice","result":{"preimage":")" + preimage + R"("}})";

    auto paid = nwc::read_pay_invoice_response(make(success, peers.wallet_key, ours), peers.connection,
                                               nwc::Encryption::nip44_v2, request_id);
    ASSERT_TRUE(paid) << paid.error();
    EXPECT_EQ(std::get<nwc::Preimage>(*paid).hex, preimage);

    auto paid04 = nwc::read_pay_invoice_response(make(success, peers.wallet_key, ours, nwc::Encryption::nip04),
                                                 peers.connection, nwc::Encryption::nip04, request_id);
    ASSERT_TRUE(paid04) << paid04.error();

    auto declined = nwc::read_pay_invoice_response(
        make(R"({"result_type":"pay_invoice","error":{"code":"INSUFFICIENT_BALANCE","message":"too poor"},"result":null})",
             peers.wallet_key, ours),
        peers.connection, nwc::Encryption::nip44_v2, request_id);
    ASSERT_TRUE(declined) << declined.error();
    EXPECT_EQ(std::get<nwc::WalletError>(*declined).code, "INSUFFICIENT_BALANCE");
    EXPECT_EQ(std::get<nwc::WalletError>(*declined).message, "too poor");

    const struct {
        const char* name;
        nostr::NostrEvent event;
        const char* reason;
    } refused[] = {
        {"another request", make(success, peers.wallet_key, {{"e", std::string(64, 'f')}}), "another request"},
        {"no e tag", make(success, peers.wallet_key, {{"p", peers.client}}), "another request"},
        {"signed by another key", make(success, key('5'), ours), "not signed by the wallet"},
        {"wrong kind", make(success, peers.wallet_key, ours, nwc::Encryption::nip44_v2, 23194), "kind"},
        {"other encryption", make(success, peers.wallet_key, ours, nwc::Encryption::nip04), "decrypt"},
        {"not json", make("preimage", peers.wallet_key, ours), "JSON"},
        {"other method", make(R"({"result_type":"get_balance","result":{"preimage":")" + preimage + R"("}})",
                              peers.wallet_key, ours), "not for pay_invoice"},
        {"short preimage", make(R"({"result_type":"pay_invoice","result":{"preimage":"abcd"}})", peers.wallet_key, ours),
         "64 hex"},
        {"no result", make(R"({"result_type":"pay_invoice"})", peers.wallet_key, ours), "neither"},
        {"error without code", make(R"({"result_type":"pay_invoice","error":{"message":"x"}})", peers.wallet_key, ours),
         "no code"},
    };
    for (const auto& c : refused) {
        auto read = nwc::read_pay_invoice_response(c.event, peers.connection, nwc::Encryption::nip44_v2, request_id);
        ASSERT_FALSE(read) << c.name;
        EXPECT_NE(read.error().find(c.reason), std::string::npos) << c.name << ": " << read.error();
    }
}

}  // namespace
