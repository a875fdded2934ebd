// The client against the real signer program.
#include <nip70/client.hpp>

#include "fixtures.hpp"

#include <bantrel/testing/run.hpp>
#include <bantrel/testing/signer_process.hpp>
#include <bantrel/testing/temp_dir.hpp>

#include <bantrel/nostr/id.hpp>

#include <asio/detached.hpp>

#include <gtest/gtest.h>

#include <csignal>

namespace bantrel::nip70 {
namespace {

using test::run;
using test::SignerProcess;

const std::string secret_hex = "6b973e7ec6eda20c41ac26d75d4245117c89a10650b9f20f18b09fced3c50637";

class RealSigner : public ::testing::Test {
protected:
    // Declaration order matters: both paths are built from dir, and client from socket_path.
    // Destruction runs in reverse, so the directory goes last.
    test::TempDir dir;
    std::string socket_path = dir.file("signer.sock");
    std::string key_path = dir.file("key");
    Nip70Client client{socket_path};
    XOnlyPublicKey signer_key = nostr::public_key(*nostr::SecretKey::from_hex(secret_hex));

    // Runs after the members are initialised, so key_path is ready and the key file exists before
    // a test body calls start().
    RealSigner() { test::write_key_file(key_path, secret_hex); }

    // The program's own messages go to this test's standard error.
    std::unique_ptr<SignerProcess> start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--socket", socket_path, "--key-file", key_path};
        args.insert(args.end(), extra.begin(), extra.end());
        auto signer = std::make_unique<SignerProcess>(args);
        EXPECT_TRUE(signer->listening()) << "the signer did not start";
        return signer;
    }

    // The id is computed last because it is a hash over the other fields, pubkey and content
    // included. Setting either one afterwards would leave an id that no longer matches the event.
    UnsignedNostrEvent event_to_sign(std::string content) const {
        UnsignedNostrEvent event = test::sample_unsigned_event();
        event.pubkey = signer_key.to_hex();
        event.content = std::move(content);
        event.id = nostr::compute_event_id(event);
        return event;
    }

    // Checks the signature and then each field against what was sent, so a validly signed but
    // altered event fails too. The ASSERT leaves only this helper; the calling test goes on.
    void expect_signed(const Result<NostrEvent, Nip70ClientError>& signed_event, const UnsignedNostrEvent& sent) {
        ASSERT_TRUE(signed_event.has_value()) << signed_event.error();
        EXPECT_TRUE(nostr::verify_event(*signed_event));
        EXPECT_EQ(signed_event->id, sent.id);
        EXPECT_EQ(signed_event->pubkey, sent.pubkey);
        EXPECT_EQ(signed_event->created_at, sent.created_at);
        EXPECT_EQ(signed_event->kind, sent.kind);
        EXPECT_EQ(signed_event->tags, sent.tags);
        EXPECT_EQ(signed_event->content, sent.content);
    }
};

TEST_F(RealSigner, GivesTheKeyFilesPublicKeyAndSignsEvents) {
    auto signer = start();
    auto key = run(client.get_public_key());
    ASSERT_TRUE(key.has_value()) << key.error();
    EXPECT_EQ(*key, signer_key);

    // The line break, the non-ASCII letter and the quotes have to survive JSON escaping in both
    // directions, or the content and id comparisons fail.
    auto sent = event_to_sign("line\nnext é \"quoted\"");
    expect_signed(run(client.sign_event(sent)), sent);
}

TEST_F(RealSigner, SignsSeveralEventsAtOnce) {
    auto signer = start();
    asio::io_context io;
    std::vector<UnsignedNostrEvent> sent;
    // Sized before the coroutines start, so each one fills its own slot and the vector never
    // reallocates under them. The index is captured by value because the loop variable changes
    // while the calls wait.
    std::vector<std::optional<Result<NostrEvent, Nip70ClientError>>> answers(6);
    for (std::size_t i = 0; i < answers.size(); ++i) sent.push_back(event_to_sign("event " + std::to_string(i)));
    for (std::size_t i = 0; i < answers.size(); ++i)
        asio::co_spawn(
            io, [&, i]() -> asio::awaitable<void> { answers[i].emplace(co_await client.sign_event(sent[i])); },
            asio::detached);
    // Returns once all six calls have finished; they share this one thread and interleave where
    // they wait.
    io.run();
    for (std::size_t i = 0; i < answers.size(); ++i) {
        ASSERT_TRUE(answers[i].has_value());
        expect_signed(*answers[i], sent[i]);
    }
}

TEST_F(RealSigner, PaysWithTheTestWallet) {
    auto signer = start({"--test-wallet"});
    auto paid = run(client.pay_invoice(test::sample_payment()));
    ASSERT_TRUE(paid.has_value()) << paid.error();
    const auto* success = std::get_if<PayInvoiceResponse::Success>(&paid->value);
    ASSERT_NE(success, nullptr) << *paid;
    EXPECT_FALSE(success->text.empty());
}

// The call itself succeeds here: a failed payment is one of the response's alternatives, unlike
// the refusal in the next test, which arrives as a client error.
TEST_F(RealSigner, PaymentWithoutWalletFails) {
    auto signer = start();
    auto paid = run(client.pay_invoice(test::sample_payment()));
    ASSERT_TRUE(paid.has_value()) << paid.error();
    EXPECT_TRUE(std::holds_alternative<PayInvoiceResponse::ErrorPaymentFailed>(paid->value)) << *paid;
}

TEST_F(RealSigner, RefusalIsServerErrorRejected) {
    auto signer = start({"--reject"});
    auto signed_event = run(client.sign_event(event_to_sign("no")));
    ASSERT_FALSE(signed_event.has_value());
    EXPECT_EQ(signed_event.error(), Nip70ClientError{Nip70ServerError::Rejected});
}

TEST_F(RealSigner, StoppedSignerIsNotRunning) {
    // The temporary handle is destroyed at the end of this statement, so the client first calls
    // after the signer has been stopped.
    start()->stop(SIGTERM);
    auto key = run(client.get_public_key());
    ASSERT_FALSE(key.has_value());
    EXPECT_EQ(key.error(), Nip70ClientError{UdsClientError::ServerNotRunning});
}

}  // namespace
}  // namespace bantrel::nip70
