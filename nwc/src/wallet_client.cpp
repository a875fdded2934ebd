#include <bantrel/nwc/wallet_client.hpp>

#include <bantrel/nostr/hex.hpp>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <openssl/rand.h>

#include <vector>

namespace bantrel::nwc {
namespace {

using relay::RelayConnection;
using Json = nlohmann::ordered_json;

std::int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string subscription_id() {
    std::array<std::uint8_t, 8> bytes{};
    RAND_bytes(bytes.data(), static_cast<int>(bytes.size()));
    return nostr::to_hex(bytes);
}

// Closes a connection when its time is up, ending whatever waits on it.
class Watchdog {
public:
    Watchdog(const net::any_io_executor& executor, std::chrono::steady_clock::duration timeout,
             std::shared_ptr<RelayConnection> connection)
        : timer_(executor, timeout) {
        timer_.async_wait([connection = std::move(connection)](boost::system::error_code error) {
            if (!error) connection->close();
        });
    }
    ~Watchdog() { timer_.cancel(); }

private:
    net::steady_timer timer_;
};

// What the relays of one payment have told so far.
struct PaymentState {
    explicit PaymentState(const net::any_io_executor& executor) : done(executor) {}
    net::steady_timer done;  // cancelled when an answer came or every relay has ended
    std::optional<PayInvoiceAnswer> answer;
    std::vector<std::shared_ptr<RelayConnection>> open;
    std::vector<std::string> problems;
    int running = 0;
    bool over = false;   // the outcome is decided: nothing more is sent
    int maybe_sent = 0;  // relays the request may have reached
    int refused = 0;     // of those, relays that said they did not take it

    void finish_one() {
        if (--running == 0 && !over) done.cancel();
    }
};

}  // namespace

WalletClient::WalletClient(WalletConnection connection, std::shared_ptr<net::ssl::context> tls,
                           WalletSettings settings)
    : connection_(std::make_shared<const WalletConnection>(std::move(connection))), tls_(std::move(tls)), settings_(settings) {}

net::awaitable<Result<WalletInfo, std::string>> WalletClient::fetch_info(const relay::RelayUrl& url) {
    const auto executor = co_await net::this_coro::executor;
    auto opened = co_await RelayConnection::open(url, *tls_, settings_.limits);
    if (!opened) co_return fail(std::move(opened.error()));
    std::shared_ptr<RelayConnection> connection = std::move(*opened);
    Watchdog watchdog(executor, settings_.info_timeout, connection);

    const std::string subscription = subscription_id();
    Json filter = {{"kinds", {info_kind}}, {"authors", {connection_->wallet.to_hex()}}, {"limit", 1}};
    if (auto sent = co_await connection->send(relay::req_message(subscription, filter)); !sent) {
        co_return fail(std::move(sent.error()));
    }
    std::optional<nostr::NostrEvent> newest;
    for (;;) {
        auto text = co_await connection->receive();
        if (!text) co_return fail(url.text() + ": no info event in time (" + text.error() + ")");
        auto message = relay::read_relay_message(*text);
        if (!message) continue;  // a relay's oddity, not the wallet's answer
        if (const auto* event = std::get_if<relay::EventMessage>(&*message)) {
            if (event->subscription == subscription && event->event.kind == info_kind &&
                (!newest || event->event.created_at > newest->created_at)) {
                newest = event->event;
            }
        } else if (const auto* eose = std::get_if<relay::EoseMessage>(&*message)) {
            if (eose->subscription == subscription) break;
        } else if (const auto* closed = std::get_if<relay::ClosedMessage>(&*message)) {
            if (closed->subscription == subscription) {
                co_return fail(url.text() + ": the relay closed the query: " + closed->message);
            }
        }
    }
    [[maybe_unused]] auto ignored = co_await connection->send(relay::close_message(subscription));
    connection->close();
    if (!newest) co_return fail(url.text() + ": the wallet's info event (kind 13194) is not there");
    co_return read_info_event(*newest, connection_->wallet);
}

net::awaitable<Result<Encryption, std::string>> WalletClient::encryption() {
    if (!info_) {
        std::string problems;
        for (const auto& url : connection_->relays) {
            auto info = co_await fetch_info(url);
            if (info) {
                info_ = std::move(*info);
                break;
            }
            problems += (problems.empty() ? "" : "; ") + info.error();
        }
        if (!info_) co_return fail("cannot read the wallet's info: " + problems);
    }
    if (!info_->methods.contains("pay_invoice")) {
        co_return fail(std::string("the wallet does not offer pay_invoice"));
    }
    co_return choose_encryption(*info_);
}

namespace {

// Sends the request through one relay and waits there for the answer.
net::awaitable<void> pay_through(std::shared_ptr<PaymentState> state, relay::RelayUrl url,
                                 std::shared_ptr<const WalletConnection> connection, Encryption encryption,
                                 nostr::NostrEvent request, std::shared_ptr<net::ssl::context> tls,
                                 relay::ConnectionLimits limits) {
    struct FinishOnExit {
        PaymentState& state;
        ~FinishOnExit() { state.finish_one(); }
    } finish{*state};
    auto opened = co_await RelayConnection::open(url, *tls, limits);
    if (!opened) {
        state->problems.push_back(opened.error());
        co_return;
    }
    std::shared_ptr<RelayConnection> relay = std::move(*opened);
    if (state->over) {
        relay->close();
        co_return;
    }
    state->open.push_back(relay);

    const std::string subscription = subscription_id();
    Json filter = {{"kinds", {response_kind}},
                   {"authors", {connection->wallet.to_hex()}},
                   {"#e", {request.id}}};
    if (auto sent = co_await relay->send(relay::req_message(subscription, filter)); !sent) {
        state->problems.push_back(sent.error());
        co_return;
    }
    if (state->over) co_return;
    // From the first byte on, the wallet may get the request.
    ++state->maybe_sent;
    if (auto sent = co_await relay->send(relay::event_message(request)); !sent) {
        state->problems.push_back(sent.error());
        co_return;
    }
    for (;;) {
        auto text = co_await relay->receive();
        if (!text) co_return;
        auto message = relay::read_relay_message(*text);
        if (!message) continue;
        if (const auto* event = std::get_if<relay::EventMessage>(&*message)) {
            if (event->subscription != subscription) continue;
            // Anything else that arrives (another request's answer, a stranger's
            // event) is not the wallet's answer to this request.
            auto answer = read_pay_invoice_response(event->event, *connection, encryption, request.id);
            if (!answer) continue;
            if (!state->answer) state->answer = std::move(*answer);
            state->done.cancel();
            co_return;
        }
        if (const auto* ok = std::get_if<relay::OkMessage>(&*message)) {
            if (ok->event_id == request.id && !ok->accepted) {
                ++state->refused;
                state->problems.push_back(url.text() + " refused the request: " + ok->message);
                co_return;
            }
        } else if (const auto* closed = std::get_if<relay::ClosedMessage>(&*message)) {
            if (closed->subscription == subscription) {
                state->problems.push_back(url.text() + " closed the answer query: " + closed->message);
                co_return;
            }
        }
    }
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& text : texts) out += (out.empty() ? "" : "; ") + text;
    return out;
}

}  // namespace

net::awaitable<PaymentOutcome> WalletClient::pay_invoice(std::string invoice) {
    auto encryption_used = co_await encryption();
    if (!encryption_used) co_return NotSent{std::move(encryption_used.error())};
    const auto timeout_seconds =
        std::chrono::duration_cast<std::chrono::seconds>(settings_.answer_timeout).count();
    const std::int64_t now = now_seconds();
    // A wallet that gets the request after we stopped waiting must not pay.
    auto request = pay_invoice_request(*connection_, *encryption_used, invoice, now,
                                       now + std::max<std::int64_t>(timeout_seconds, 1));
    if (!request) co_return NotSent{std::move(request.error())};

    const auto executor = co_await net::this_coro::executor;
    auto state = std::make_shared<PaymentState>(executor);
    state->running = static_cast<int>(connection_->relays.size());
    for (const auto& url : connection_->relays) {
        net::co_spawn(executor,
                      pay_through(state, url, connection_, *encryption_used, *request, tls_, settings_.limits),
                      net::detached);
    }
    state->done.expires_after(settings_.answer_timeout);
    boost::system::error_code ignored;
    co_await state->done.async_wait(net::redirect_error(net::use_awaitable, ignored));
    // Whatever still waits ends now.
    const int still_running = state->running;
    state->over = true;
    for (auto& relay : state->open) relay->close();

    if (state->answer) {
        if (auto* preimage = std::get_if<Preimage>(&*state->answer)) co_return Paid{preimage->hex};
        auto& error = std::get<WalletError>(*state->answer);
        co_return Declined{error.code, error.message};
    }
    if (state->maybe_sent == 0) {
        co_return NotSent{"no relay of the wallet took the request: " + joined(state->problems)};
    }
    if (state->refused == state->maybe_sent && still_running == 0) {
        co_return NotSent{"every relay refused the request: " + joined(state->problems)};
    }
    co_return NoAnswer{still_running > 0 ? "no answer from the wallet in time"
                                         : "the relays ended before the wallet answered: " +
                                               joined(state->problems)};
}

}  // namespace bantrel::nwc
