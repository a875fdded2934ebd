/*
 * Checks the wallet messages offline: no relay is contacted, and a pair of fixed keys plays both
 * wallet and client. Requests are built by the code under test, then decrypted with the wallet's
 * key and compared with the expected JSON and tags. Responses go the other way: a helper encrypts
 * and signs a JSON body as the wallet would, and the readers must accept it or refuse it with a
 * telling reason. Accepted payment and lookup answers are further reduced to an outcome of paid,
 * not paid or unknown. That last step guards money, since "not paid" is what could let a caller
 * pay again.
 */
#include <bantrel/nwc/messages.hpp>

#include <bantrel/nostr/nip04.hpp>
#include <bantrel/nostr/nip44.hpp>

#include <gtest/gtest.h>
#include <functional>
#include <nlohmann/json.hpp>

namespace {

using namespace bantrel;
using Json = nlohmann::ordered_json;

// Builds the secret key whose value is the single hex digit, padded with 63 zeros, so that runs
// are repeatable. The digit must not be 0, because zero is no valid secp256k1 key and the result
// is dereferenced unchecked.
nostr::SecretKey key(char digit) { return *nostr::SecretKey::from_hex(std::string(63, '0') + digit); }

// The signing result is dereferenced without a check, so callers must pass an event and key that
// can be signed.
nostr::NostrEvent sign(const nostr::UnsignedNostrEvent& event, const nostr::SecretKey& by) {
    return *nostr::sign_event(event, by);
}

// Both ends of one connection. The wallet signs with key 7 and the client with key 9; the tests
// use key 5 for a stranger. If one of these digits changes, the places that repeat it must change
// too.
struct Peers {
    nostr::SecretKey wallet_key = key('7');
    // Holds what the client side knows: the wallet's public key, a relay and the client's own
    // secret. The relay only fills the field, as the tests here never open it.
    nwc::WalletConnection connection{
        nostr::public_key(key('7')), {*relay::parse_relay_url("ws://127.0.0.1:1")}, key('9')};
    // The public half of the connection's secret. Requests must carry it as their author, and
    // responses name it in their p tag.
    std::string client = nostr::public_key(key('9')).to_hex();

    // A response event holding `body`, encrypted for our client by `by`.
    nostr::NostrEvent response(const std::string& body, const nostr::SecretKey& by, nostr::Tags tags,
                               nwc::Encryption encryption = nwc::Encryption::nip44_v2,
                               std::int64_t kind = 23195) const {
        // Encryption needs the sender's secret and the receiver's public key; the client can
        // derive the same shared key from its own secret and the sender's public key.
        const auto to = *nostr::XOnlyPublicKey::from_hex(client);
        nostr::UnsignedNostrEvent event;
        event.kind = kind;
        event.tags = std::move(tags);
        // The same key `by` encrypts and signs. An event from a stranger is therefore consistent
        // in itself and differs from a real answer by its author, which is what the reader has to
        // notice.
        event.content = encryption == nwc::Encryption::nip44_v2
                            ? *nostr::nip44::encrypt(body, nostr::nip44::conversation_key(by, to))
                            : *nostr::nip04::encrypt(body, by, to);
        return sign(event, by);
    }
};

// Each row gives an info event's tags, the encryptions that must be read from them, and the choice
// made with and without an earlier sighting of NIP-44 v2. Take "nip04 named": on first contact
// NIP-04 is chosen, but after NIP-44 v2 was seen there is no choice at all, which prevents a
// silent downgrade.
TEST(WalletInfo, MethodsAndEncryptions) {
    Peers peers;
    const struct {
        const char* name;
        nostr::Tags tags;
        bool nip44;
        bool nip04;
        std::optional<nwc::Encryption> chosen;
        // Once the wallet offered NIP-44 v2, an info event without it is no
        // reason to speak NIP-04.
        std::optional<nwc::Encryption> chosen_after_nip44;
    } cases[] = {
        {"both", {{"encryption", "nip44_v2 nip04"}}, true, true, nwc::Encryption::nip44_v2, nwc::Encryption::nip44_v2},
        {"nip44 only", {{"encryption", "nip44_v2"}}, true, false, nwc::Encryption::nip44_v2, nwc::Encryption::nip44_v2},
        {"nip04 named", {{"encryption", "nip04"}}, false, true, nwc::Encryption::nip04, std::nullopt},
        {"no tag means nip04", {{"notifications", "payment_sent"}}, false, true, nwc::Encryption::nip04, std::nullopt},
        {"nothing we speak", {{"encryption", "nip99"}}, false, false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        nostr::UnsignedNostrEvent event;
        event.kind = nwc::info_kind;
        event.tags = c.tags;
        // The double space and the tab are deliberate: methods are separated by any run of such
        // whitespace, and no empty name may end up in the set.
        event.content = "pay_invoice  get_balance\tmake_invoice";
        auto info = nwc::read_info_event(sign(event, peers.wallet_key), peers.connection.wallet);
        ASSERT_TRUE(info) << c.name;
        EXPECT_EQ(info->methods, (std::set<std::string, std::less<>>{"pay_invoice", "get_balance", "make_invoice"}));
        EXPECT_EQ(info->nip44_v2, c.nip44) << c.name;
        EXPECT_EQ(info->nip04, c.nip04) << c.name;
        auto chosen = nwc::choose_encryption(*info);
        // The result is turned into an optional so that one comparison covers both a chosen
        // encryption and a refusal, whose text does not matter here.
        EXPECT_EQ(chosen ? std::optional(*chosen) : std::nullopt, c.chosen) << c.name;
        auto after = nwc::choose_encryption(*info, true);
        EXPECT_EQ(after ? std::optional(*after) : std::nullopt, c.chosen_after_nip44) << c.name;
        // Only rows that offer NIP-04 are refused because of the earlier NIP-44 v2. The row
        // offering neither encryption would fail anyway, so its error is not held to this wording.
        if (!after && c.nip04) {
            EXPECT_NE(after.error().find("no longer offers NIP-44 v2"), std::string::npos) << c.name;
        }
    }
    // A properly signed event of the right kind must still be refused when its author is not the
    // wallet of the connection.
    nostr::UnsignedNostrEvent by_stranger;
    by_stranger.kind = nwc::info_kind;
    EXPECT_FALSE(nwc::read_info_event(sign(by_stranger, key('5')), peers.connection.wallet));
}

// Runs each request maker under both encryptions and opens the result from the wallet's side, so
// that the envelope and the plaintext are both checked.
TEST(WalletRequests, SignedByTheConnectionAndReadableOnlyByTheWallet) {
    Peers peers;
    const std::string hash(64, 'c');
    const struct {
        const char* name;
        // Wraps makers with different parameters behind one signature, so the loop varies only the
        // encryption. The lambdas capture by reference and must not outlive `peers` and `hash`.
        std::function<bantrel::Result<nostr::NostrEvent, std::string>(nwc::Encryption)> make;
        const char* body;
    } requests[] = {
        {"pay_invoice",
         [&](nwc::Encryption e) {
             return nwc::pay_invoice_request(peers.connection, e, "lnbc1invoice", 1700000000, 1700000060);
         },
         R"({"method":"pay_invoice","params":{"invoice":"lnbc1invoice"}})"},
        {"lookup_invoice",
         [&](nwc::Encryption e) {
             return nwc::lookup_invoice_request(peers.connection, e, hash, 1700000000, 1700000060);
         },
         R"({"method":"lookup_invoice","params":{"payment_hash":"cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc"}})"},
        {"get_budget",
         [&](nwc::Encryption e) { return nwc::get_budget_request(peers.connection, e, 1700000000, 1700000060); },
         R"({"method":"get_budget","params":{}})"},
    };
    for (const auto& r : requests)
        for (auto encryption : {nwc::Encryption::nip44_v2, nwc::Encryption::nip04}) {
            // The assertions below do not name the request, so the trace adds its name to a
            // failure.
            SCOPED_TRACE(r.name);
            auto request = r.make(encryption);
            ASSERT_TRUE(request) << request.error();
            EXPECT_TRUE(nostr::verify_event(*request));
            EXPECT_EQ(request->kind, 23194);
            EXPECT_EQ(request->pubkey, peers.client);  // never the user's own key
            EXPECT_EQ(request->created_at, 1700000000);
            const bool nip44 = encryption == nwc::Encryption::nip44_v2;
            // The tags are compared as a whole, order included: p, then encryption, then
            // expiration. Under NIP-04 the encryption tag must be missing, which matches how an
            // info event without that tag is read. The expiration is the last argument of the
            // maker, written as decimal text.
            nostr::Tags expected = {{"p", peers.connection.wallet.to_hex()}};
            if (nip44) expected.push_back({"encryption", "nip44_v2"});
            expected.push_back({"expiration", "1700000060"});
            EXPECT_EQ(request->tags, expected);
            const auto client = *nostr::XOnlyPublicKey::from_hex(peers.client);
            // Decrypts as the wallet would, with its own secret and the client's public key. This
            // works only if the request was encrypted to the wallet with the connection's secret.
            auto plaintext = nip44 ? nostr::nip44::decrypt(request->content,
                                                           nostr::nip44::conversation_key(peers.wallet_key, client))
                                   : nostr::nip04::decrypt(request->content, peers.wallet_key, client);
            ASSERT_TRUE(plaintext) << plaintext.error();
            // Both sides are parsed first, so whitespace in the request's JSON does not count.
            EXPECT_EQ(Json::parse(*plaintext), Json::parse(r.body));
        }
}

TEST(PayInvoiceResponse, ReadsPreimagesAndErrorsAndRefusesTheRest) {
    Peers peers;
    const std::string request_id(64, 'e');
    const std::string preimage(64, 'a');
    // The e tag ties a response to its request, and the reader checks it against `request_id`. The
    // refused rows below replace these tags to break that tie.
    const nostr::Tags ours = {{"p", peers.client}, {"e", request_id}};
    const std::string success = R"({"result_type":"pay_invoice","result":{"preimage":")" + preimage + R"("}})";

    auto paid = nwc::read_pay_invoice_response(peers.response(success, peers.wallet_key, ours), peers.connection,
                                               nwc::Encryption::nip44_v2, request_id);
    ASSERT_TRUE(paid) << paid.error();
    EXPECT_EQ(std::get<nwc::Preimage>(*paid).hex, preimage);
    // The body has no fees_paid field, and that reads as 0. A caller therefore cannot tell an
    // unreported fee from a payment that cost nothing.
    EXPECT_EQ(std::get<nwc::Preimage>(*paid).fees_paid_msat, 0u);

    // Routing fees, in msat, when the wallet reports them (null: none said).
    for (const auto& [fees, expected] : {std::pair{"1500", 1500ull}, {"null", 0ull}, {"18446744073709551615", ~0ull}}) {
        // The last value is 2^64 - 1, equal to ~0ull. It must come through exactly, which a detour
        // through a signed integer or a double would not allow.
        auto with_fees =
            nwc::read_pay_invoice_response(peers.response(R"({"result_type":"pay_invoice","result":{"preimage":")" +
                                                              preimage + R"(","fees_paid":)" + fees + "}}",
                                                          peers.wallet_key, ours),
                                           peers.connection, nwc::Encryption::nip44_v2, request_id);
        ASSERT_TRUE(with_fees) << with_fees.error();
        EXPECT_EQ(std::get<nwc::Preimage>(*with_fees).fees_paid_msat, expected) << fees;
    }

    // The reader is told which encryption to expect, so both the event and the call have to name
    // NIP-04 here.
    auto paid04 =
        nwc::read_pay_invoice_response(peers.response(success, peers.wallet_key, ours, nwc::Encryption::nip04),
                                       peers.connection, nwc::Encryption::nip04, request_id);
    ASSERT_TRUE(paid04) << paid04.error();

    // An error from the wallet is a successful read holding a WalletError, not a failed one. The
    // null result beside it must not be taken for a second answer.
    auto declined = nwc::read_pay_invoice_response(
        peers.response(
            R"({"result_type":"pay_invoice","error":{"code":"INSUFFICIENT_BALANCE","message":"too poor"},"result":null})",
            peers.wallet_key, ours),
        peers.connection, nwc::Encryption::nip44_v2, request_id);
    ASSERT_TRUE(declined) << declined.error();
    EXPECT_EQ(std::get<nwc::WalletError>(*declined).code, "INSUFFICIENT_BALANCE");
    EXPECT_EQ(std::get<nwc::WalletError>(*declined).message, "too poor");

    // Each row spoils an otherwise readable response, and the reason fragment shows which check
    // caught it. In "other encryption" the wallet answers in NIP-04 while the reader is told
    // NIP-44 v2: it must fail to decrypt rather than switch. A negative or textual fee refuses the
    // whole answer, even though the preimage beside it is well formed.
    const struct {
        const char* name;
        nostr::NostrEvent event;
        const char* reason;
    } refused[] = {
        {"another request", peers.response(success, peers.wallet_key, {{"e", std::string(64, 'f')}}),
         "another request"},
        {"no e tag", peers.response(success, peers.wallet_key, {{"p", peers.client}}), "another request"},
        {"signed by another key", peers.response(success, key('5'), ours), "not signed by the wallet"},
        {"wrong kind", peers.response(success, peers.wallet_key, ours, nwc::Encryption::nip44_v2, 23194), "kind"},
        {"other encryption", peers.response(success, peers.wallet_key, ours, nwc::Encryption::nip04), "decrypt"},
        {"not json", peers.response("preimage", peers.wallet_key, ours), "JSON"},
        {"other method",
         peers.response(R"({"result_type":"get_balance","result":{"preimage":")" + preimage + R"("}})",
                        peers.wallet_key, ours),
         "not for pay_invoice"},
        {"short preimage",
         peers.response(R"({"result_type":"pay_invoice","result":{"preimage":"abcd"}})", peers.wallet_key, ours),
         "64 hex"},
        {"no result", peers.response(R"({"result_type":"pay_invoice"})", peers.wallet_key, ours), "neither"},
        {"error without code",
         peers.response(R"({"result_type":"pay_invoice","error":{"message":"x"}})", peers.wallet_key, ours), "no code"},
        {"negative fees",
         peers.response(R"({"result_type":"pay_invoice","result":{"preimage":")" + preimage + R"(","fees_paid":-1}})",
                        peers.wallet_key, ours),
         "fees_paid"},
        {"fees as text",
         peers.response(R"({"result_type":"pay_invoice","result":{"preimage":")" + preimage + R"(","fees_paid":"5"}})",
                        peers.wallet_key, ours),
         "fees_paid"},
    };
    for (const auto& c : refused) {
        auto read = nwc::read_pay_invoice_response(c.event, peers.connection, nwc::Encryption::nip44_v2, request_id);
        ASSERT_FALSE(read) << c.name;
        // Matching the reason matters as much as the refusal: otherwise a row could pass because
        // some unrelated check failed first.
        EXPECT_NE(read.error().find(c.reason), std::string::npos) << c.name << ": " << read.error();
    }
}

// The name of an outcome's kind, for comparing tables.
std::string kind_of(const nwc::WalletOutcome& outcome) {
    // OutcomeUnknown is what remains after the two tests, so a new kind of outcome would also be
    // named "unknown" until it is added here.
    if (std::holds_alternative<nwc::Paid>(outcome)) return "paid";
    if (std::holds_alternative<nwc::NotPaid>(outcome)) return "not paid";
    return "unknown";
}

// The list of "not paid" codes is closed, and whatever is not on it counts as unknown. Codes are
// matched by exact case: RATE_LIMITED proves that nothing was attempted, while rate_limited proves
// nothing.
TEST(WalletOutcome, OnlyCodesThatProveNothingWasAttemptedAreNotPaid) {
    const struct {
        const char* code;
        const char* kind;
    } cases[] = {
        {"RATE_LIMITED", "not paid"},
        {"QUOTA_EXCEEDED", "not paid"},
        {"INSUFFICIENT_BALANCE", "not paid"},
        {"RESTRICTED", "not paid"},
        {"UNAUTHORIZED", "not paid"},
        {"NOT_IMPLEMENTED", "not paid"},
        {"UNSUPPORTED_ENCRYPTION", "not paid"},
        // A timeout of a payment that may settle later, a wallet's trouble, or
        // words we do not know: money may have moved.
        {"PAYMENT_FAILED", "unknown"},
        {"INTERNAL", "unknown"},
        {"OTHER", "unknown"},
        {"NOT_FOUND", "unknown"},
        {"rate_limited", "unknown"},
        {"", "unknown"},
        {"SOMETHING_NEW", "unknown"},
    };
    for (const auto& c : cases) {
        // The line break in the message is there to be flattened: with RATE_LIMITED the text must
        // contain "RATE_LIMITED: said by the wallet".
        const auto outcome = nwc::outcome_of(nwc::PayInvoiceAnswer{nwc::WalletError{c.code, "said\nby the wallet"}});
        EXPECT_EQ(kind_of(outcome), c.kind) << c.code;
        // The same table checks the predicate and the outcome together, so the two cannot drift
        // apart unnoticed.
        EXPECT_EQ(nwc::proves_nothing_attempted(c.code), std::string_view(c.kind) == "not paid") << c.code;
        // The wallet's words sit in `reason` for NotPaid and in `detail` for OutcomeUnknown.
        // Should a row wrongly come out as Paid, std::get throws and the test fails.
        const std::string text = std::holds_alternative<nwc::NotPaid>(outcome)
                                     ? std::get<nwc::NotPaid>(outcome).reason
                                     : std::get<nwc::OutcomeUnknown>(outcome).detail;
        // The wallet's words, on one line.
        EXPECT_NE(text.find(std::string(c.code) + ": said by the wallet"), std::string::npos) << text;
    }
    // The success side: preimage and fee must pass unchanged from the answer into the outcome.
    const auto paid = nwc::outcome_of(nwc::PayInvoiceAnswer{nwc::Preimage{std::string(64, 'a'), 2500}});
    ASSERT_EQ(kind_of(paid), "paid");
    EXPECT_EQ(std::get<nwc::Paid>(paid).preimage, std::string(64, 'a'));
    EXPECT_EQ(std::get<nwc::Paid>(paid).fees_paid_msat, 2500u);
}

// A lookup asks about a payment made earlier, so "not paid" needs a state that rules the payment
// out: failed or expired. Pending, accepted, missing and unfamiliar states stay unknown, and
// "paid-ish" does so even with a valid preimage beside it.
TEST(LookupInvoiceResponse, StatesAreReadForWhatTheyProve) {
    Peers peers;
    const std::string request_id(64, 'e');
    const std::string hash(64, 'c');
    const std::string preimage(64, 'a');
    const nostr::Tags ours = {{"p", peers.client}, {"e", request_id}};
    // Wraps a result the way a wallet may send it, with an explicit null error, which must not be
    // read as an error.
    auto body = [&](const std::string& result) {
        return R"({"result_type":"lookup_invoice","error":null,"result":)" + result + "}";
    };
    const struct {
        const char* name;
        std::string result;
        const char* kind;
        std::uint64_t fees;
    } cases[] = {
        {"settled",
         R"({"type":"outgoing","state":"settled","payment_hash":")" + hash + R"(","preimage":")" + preimage +
             R"(","amount":1000,"fees_paid":3000})",
         "paid", 3000},
        {"settled, upper-case hex", R"({"state":"settled","preimage":")" + std::string(64, 'A') + R"("})", "paid", 0},
        {"settled without a preimage", R"({"state":"settled","preimage":""})", "unknown", 0},
        {"failed", R"({"state":"failed","payment_hash":")" + hash + R"("})", "not paid", 0},
        {"expired", R"({"state":"expired"})", "not paid", 0},
        {"pending", R"({"state":"pending"})", "unknown", 0},
        {"accepted (a hold invoice)", R"({"state":"accepted"})", "unknown", 0},
        {"no state", R"({"payment_hash":")" + hash + R"("})", "unknown", 0},
        {"a state we do not know", R"({"state":"paid-ish","preimage":")" + preimage + R"("})", "unknown", 0},
    };
    for (const auto& c : cases) {
        auto read = nwc::read_lookup_invoice_response(peers.response(body(c.result), peers.wallet_key, ours),
                                                      peers.connection, nwc::Encryption::nip44_v2, request_id, hash);
        ASSERT_TRUE(read) << c.name << ": " << read.error();
        const auto outcome = nwc::outcome_of(*read);
        EXPECT_EQ(kind_of(outcome), c.kind) << c.name;
        // Preimage and fees exist only in a Paid outcome, so the fees column has no effect in the
        // other rows.
        if (const auto* paid = std::get_if<nwc::Paid>(&outcome)) {
            // The upper-case row is compared with the lower-case preimage too, so the reader has
            // to normalize hex digits.
            EXPECT_EQ(paid->preimage, preimage) << c.name;
            EXPECT_EQ(paid->fees_paid_msat, c.fees) << c.name;
        }
    }

    // Every error, NOT_FOUND too, leaves the payment unknown.
    for (const char* code : {"NOT_FOUND", "INTERNAL", "RATE_LIMITED"}) {
        auto read = nwc::read_lookup_invoice_response(
            peers.response(R"({"result_type":"lookup_invoice","result":null,"error":{"code":")" + std::string(code) +
                               R"(","message":"no"}})",
                           peers.wallet_key, ours),
            peers.connection, nwc::Encryption::nip44_v2, request_id, hash);
        ASSERT_TRUE(read) << code << ": " << read.error();
        EXPECT_EQ(std::get<nwc::WalletError>(*read).code, code);
        // RATE_LIMITED means "not paid" when it answers pay_invoice, but here it only says that
        // the lookup was turned away. The type of the answer, not the code alone, must decide the
        // outcome.
        EXPECT_EQ(kind_of(nwc::outcome_of(*read)), "unknown") << code;
    }

    // The payment hash is checked as well as the request id: a settled answer for hash d... must
    // not settle a question about hash c.... Most accepted rows above leave the hash out, so a
    // missing one is allowed and only a differing one is refused.
    const struct {
        const char* name;
        nostr::NostrEvent event;
        const char* reason;
    } refused[] = {
        {"another request",
         peers.response(body(R"({"state":"failed"})"), peers.wallet_key, {{"e", std::string(64, 'f')}}),
         "another request"},
        {"signed by another key", peers.response(body(R"({"state":"failed"})"), key('5'), ours),
         "not signed by the wallet"},
        {"other encryption",
         peers.response(body(R"({"state":"failed"})"), peers.wallet_key, ours, nwc::Encryption::nip04), "decrypt"},
        {"a pay_invoice answer",
         peers.response(R"({"result_type":"pay_invoice","result":{"preimage":")" + preimage + R"("}})",
                        peers.wallet_key, ours),
         "not for lookup_invoice"},
        {"another payment hash",
         peers.response(body(R"({"state":"settled","payment_hash":")" + std::string(64, 'd') + R"(","preimage":")" +
                             preimage + R"("})"),
                        peers.wallet_key, ours),
         "another payment hash"},
        {"short preimage", peers.response(body(R"({"state":"settled","preimage":"abcd"})"), peers.wallet_key, ours),
         "64 hex"},
        {"state as a number", peers.response(body(R"({"state":1})"), peers.wallet_key, ours), "state"},
        {"negative fees",
         peers.response(body(R"({"state":"settled","preimage":")" + preimage + R"(","fees_paid":-5})"),
                        peers.wallet_key, ours),
         "fees_paid"},
        {"no result", peers.response(R"({"result_type":"lookup_invoice"})", peers.wallet_key, ours), "neither"},
    };
    for (const auto& c : refused) {
        auto read =
            nwc::read_lookup_invoice_response(c.event, peers.connection, nwc::Encryption::nip44_v2, request_id, hash);
        // The assertion ends the test at the first row that is wrongly accepted, because reading
        // error() on a successful result would make no sense.
        ASSERT_FALSE(read) << c.name;
        EXPECT_NE(read.error().find(c.reason), std::string::npos) << c.name << ": " << read.error();
    }
}

TEST(GetBudgetResponse, ReadsTheWalletsLimitOrItsAbsenceAndRefusesTheRest) {
    Peers peers;
    const std::string request_id(64, 'e');
    const nostr::Tags ours = {{"p", peers.client}, {"e", request_id}};
    // The explicit null error stands beside every result built here, so these rows also show that
    // null counts as no error.
    auto body = [](const std::string& result) {
        return R"({"result_type":"get_budget","error":null,"result":)" + result + "}";
    };
    // The default encryption suits the refused rows, while the budget rows pass the one their
    // event was made with.
    auto read = [&](const nostr::NostrEvent& event, nwc::Encryption encryption = nwc::Encryption::nip44_v2) {
        return nwc::read_get_budget_response(event, peers.connection, encryption, request_id);
    };

    // The amounts are reported as the wallet gives them: 1500 used of 1000 is accepted, not
    // clamped or refused. The last period has its line break turned into a space and is cut to 40
    // characters, "we ekly" being 7 and the y's 33 of the 60 sent.
    const struct {
        const char* name;
        std::string result;
        nwc::WalletBudget expected;
    } budgets[] = {
        {"monthly, renewal time given",
         R"({"used_budget":10000,"total_budget":100000,"renews_at":1700000000,"renewal_period":"monthly"})",
         {10000, 100000, 1700000000, "monthly"}},
        {"never renewed, no time",
         R"({"used_budget":0,"total_budget":21000,"renewal_period":"never"})",
         {0, 21000, std::nullopt, "never"}},
        {"only the two amounts", R"({"used_budget":1500,"total_budget":1000})", {1500, 1000, std::nullopt, ""}},
        {"null extras",
         R"({"used_budget":1,"total_budget":2,"renews_at":null,"renewal_period":null})",
         {1, 2, std::nullopt, ""}},
        {"a period's odd text is one bounded line",
         R"({"used_budget":1,"total_budget":2,"renewal_period":"we\nekly)" + std::string(60, 'y') + R"("})",
         {1, 2, std::nullopt, "we ekly" + std::string(33, 'y')}},
    };
    for (const auto& c : budgets) {
        for (auto encryption : {nwc::Encryption::nip44_v2, nwc::Encryption::nip04}) {
            auto answer = read(peers.response(body(c.result), peers.wallet_key, ours, encryption), encryption);
            ASSERT_TRUE(answer) << c.name << ": " << answer.error();
            // get_if instead of get, so that a NoBudget or WalletError answer fails with the row's
            // name rather than with an exception.
            const auto* budget = std::get_if<nwc::WalletBudget>(&*answer);
            ASSERT_NE(budget, nullptr) << c.name;
            EXPECT_EQ(budget->used_msat, c.expected.used_msat) << c.name;
            EXPECT_EQ(budget->total_msat, c.expected.total_msat) << c.name;
            EXPECT_EQ(budget->renews_at, c.expected.renews_at) << c.name;
            EXPECT_EQ(budget->renewal_period, c.expected.renewal_period) << c.name;
        }
    }

    // No budget: NIP-47's empty result.
    auto none = read(peers.response(body("{}"), peers.wallet_key, ours));
    // An empty object is a valid answer saying that the wallet sets no limit, and it has its own
    // type so that it cannot be confused with a budget of zero.
    ASSERT_TRUE(none) << none.error();
    EXPECT_TRUE(std::holds_alternative<nwc::NoBudget>(*none));

    // An error code is handed on as the wallet's answer, leaving it to the caller to decide what
    // an unsupported get_budget means.
    auto error = read(peers.response(
        R"({"result_type":"get_budget","result":null,"error":{"code":"NOT_IMPLEMENTED","message":"no budgets here"}})",
        peers.wallet_key, ours));
    ASSERT_TRUE(error) << error.error();
    EXPECT_EQ(std::get<nwc::WalletError>(*error).code, "NOT_IMPLEMENTED");
    EXPECT_EQ(std::get<nwc::WalletError>(*error).message, "no budgets here");

    // Only a fully empty object means no budget. As soon as any budget field is present, both
    // amounts are required, so a lone renewal period is refused instead of passing as "no limit".
    // Amounts must be non-negative integers, with no rounding of 2.5 and no parsing of "2". A
    // renews_at of 2^64 - 1 is a whole number, so it is caught by a separate range check with its
    // own wording.
    const struct {
        const char* name;
        nostr::NostrEvent event;
        const char* reason;
    } refused[] = {
        {"a pay_invoice answer",
         peers.response(R"({"result_type":"pay_invoice","result":{"used_budget":1,"total_budget":2}})",
                        peers.wallet_key, ours),
         "not for get_budget"},
        {"no result_type", peers.response(R"({"result":{"used_budget":1,"total_budget":2}})", peers.wallet_key, ours),
         "not for get_budget"},
        {"another request", peers.response(body("{}"), peers.wallet_key, {{"e", std::string(64, 'f')}}),
         "another request"},
        {"signed by another key", peers.response(body("{}"), key('5'), ours), "not signed by the wallet"},
        {"other encryption", peers.response(body("{}"), peers.wallet_key, ours, nwc::Encryption::nip04), "decrypt"},
        {"no result", peers.response(R"({"result_type":"get_budget"})", peers.wallet_key, ours), "neither"},
        {"result as a list", peers.response(body("[]"), peers.wallet_key, ours), "neither"},
        {"total without used", peers.response(body(R"({"total_budget":2})"), peers.wallet_key, ours), "lacks"},
        {"used without total", peers.response(body(R"({"used_budget":2})"), peers.wallet_key, ours), "lacks"},
        {"only a period", peers.response(body(R"({"renewal_period":"daily"})"), peers.wallet_key, ours), "lacks"},
        {"negative used", peers.response(body(R"({"used_budget":-1,"total_budget":2})"), peers.wallet_key, ours),
         "used_budget is not a whole number"},
        {"total as text", peers.response(body(R"({"used_budget":1,"total_budget":"2"})"), peers.wallet_key, ours),
         "total_budget is not a whole number"},
        {"fractional total", peers.response(body(R"({"used_budget":1,"total_budget":2.5})"), peers.wallet_key, ours),
         "total_budget is not a whole number"},
        {"renews_at as text",
         peers.response(body(R"({"used_budget":1,"total_budget":2,"renews_at":"soon"})"), peers.wallet_key, ours),
         "renews_at is not a whole number"},
        {"renews_at past any time",
         peers.response(body(R"({"used_budget":1,"total_budget":2,"renews_at":18446744073709551615})"),
                        peers.wallet_key, ours),
         "out of range"},
        {"period as a number",
         peers.response(body(R"({"used_budget":1,"total_budget":2,"renewal_period":7})"), peers.wallet_key, ours),
         "renewal_period"},
        {"error without code",
         peers.response(R"({"result_type":"get_budget","error":{"message":"x"}})", peers.wallet_key, ours), "no code"},
    };
    for (const auto& c : refused) {
        auto answer = read(c.event);
        ASSERT_FALSE(answer) << c.name;
        // For the amounts the fragment includes the field's name, so the error must say which of
        // the two was malformed.
        EXPECT_NE(answer.error().find(c.reason), std::string::npos) << c.name << ": " << answer.error();
    }
}

}  // namespace
