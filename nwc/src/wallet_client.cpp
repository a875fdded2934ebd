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
// Named, not unnamed: the frames of WalletClient's coroutines hold these types.
namespace wallet_client_detail {

using relay::RelayConnection;
using Json = nlohmann::ordered_json;

std::int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string subscription_id() {
    std::array<std::uint8_t, 8> bytes{};
    RAND_bytes(bytes.data(), static_cast<int>(bytes.size()));
    return nostr::to_hex(bytes);
}

// When a request is made and when the wallet must ignore it: a wallet that
// gets it after we stopped waiting must not act on it.
struct RequestWindow {
    std::int64_t created_at;
    std::int64_t expiration;
};

RequestWindow request_window(const WalletSettings& settings) {
    const auto timeout_seconds = std::chrono::duration_cast<std::chrono::seconds>(settings.answer_timeout).count();
    const std::int64_t now = now_seconds();
    return {now, now + std::max<std::int64_t>(timeout_seconds, 1)};
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& text : texts) out += (out.empty() ? "" : "; ") + text;
    return out;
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
    // NOLINTNEXTLINE(bugprone-exception-escape): a timer's cancel() sets no error, so it never throws
    ~Watchdog() { timer_.cancel(); }

private:
    net::steady_timer timer_;
};

// The newer of two info events by the same wallet (NIP-01: for the same
// time, the lower id).
bool newer(const nostr::NostrEvent& event, const std::optional<nostr::NostrEvent>& than) {
    return !than || event.created_at > than->created_at ||
           (event.created_at == than->created_at && event.id < than->id);
}

// What the relays have told of the wallet's info event so far.
struct InfoSearch {
    explicit InfoSearch(const net::any_io_executor& executor) : done(executor) {}
    net::steady_timer done;  // cancelled when every relay has ended
    std::optional<nostr::NostrEvent> newest;
    std::vector<std::string> problems;
    int running = 0;

    void finish_one() {
        if (--running == 0) done.cancel();
    }
};

// Counts one relay's part of a search or an exchange as ended when it goes.
template <typename State>
struct RelayEnds {
    State& state;
    // NOLINTNEXTLINE(bugprone-exception-escape): finish_one() only cancels a timer, which never throws
    ~RelayEnds() { state.finish_one(); }
};

// Reads the newest info event one relay holds into `search`.
net::awaitable<void> search_info(std::shared_ptr<InfoSearch> search, relay::RelayUrl url,
                                 std::shared_ptr<const WalletConnection> wallet, std::shared_ptr<net::ssl::context> tls,
                                 WalletSettings settings) {
    const RelayEnds<InfoSearch> finish{*search};
    const auto executor = co_await net::this_coro::executor;
    auto opened = co_await RelayConnection::open(url, *tls, settings.limits);
    if (!opened) {
        search->problems.push_back(std::move(opened.error()));
        co_return;
    }
    std::shared_ptr<RelayConnection> connection = std::move(*opened);
    Watchdog watchdog(executor, settings.info_timeout, connection);

    const std::string wallet_hex = wallet->wallet.to_hex();
    const std::string subscription = subscription_id();
    Json filter = {{"kinds", {info_kind}}, {"authors", {wallet_hex}}, {"limit", 1}};
    if (auto sent = co_await connection->send(relay::req_message(subscription, filter)); !sent) {
        search->problems.push_back(url.text() + ": " + sent.error());
        co_return;
    }
    bool found = false;
    for (;;) {
        auto text = co_await connection->receive();
        if (!text) {
            search->problems.push_back(url.text() + ": no info event in time (" + text.error() + ")");
            co_return;
        }
        auto message = relay::read_relay_message(*text);
        if (!message) continue;  // a relay's oddity, not the wallet's info
        if (const auto* event = std::get_if<relay::EventMessage>(&*message)) {
            if (event->subscription == subscription && event->event.kind == info_kind &&
                event->event.pubkey == wallet_hex) {
                found = true;
                if (newer(event->event, search->newest)) search->newest = event->event;
            }
        } else if (const auto* eose = std::get_if<relay::EoseMessage>(&*message)) {
            if (eose->subscription == subscription) break;
        } else if (const auto* closed = std::get_if<relay::ClosedMessage>(&*message)) {
            if (closed->subscription == subscription) {
                search->problems.push_back(url.text() + ": the relay closed the query: " + closed->message);
                co_return;
            }
        }
    }
    [[maybe_unused]] auto ignored = co_await connection->send(relay::close_message(subscription));
    connection->close();
    if (!found) search->problems.push_back(url.text() + ": the wallet's info event (kind 13194) is not there");
}

// Tells whether an event is the wallet's answer to the request, and what it says.
template <typename Answer>
using AnswerReader = std::function<std::optional<Answer>(const nostr::NostrEvent&)>;

// What the relays of one request have told so far.
template <typename Answer>
struct Exchange {
    explicit Exchange(const net::any_io_executor& executor) : done(executor) {}
    net::steady_timer done;  // cancelled when an answer came or every relay has ended
    std::optional<Answer> answer;
    std::vector<std::shared_ptr<RelayConnection>> open;
    std::vector<std::string> problems;
    int running = 0;
    bool over = false;   // the outcome is decided: nothing more is sent
    int maybe_sent = 0;  // relays the request may have reached

    void finish_one() {
        if (--running == 0 && !over) done.cancel();
    }
};

// Sends the request through one relay and waits there for the answer.
template <typename Answer>
net::awaitable<void> exchange_through(std::shared_ptr<Exchange<Answer>> state, relay::RelayUrl url,
                                      std::shared_ptr<const WalletConnection> connection, nostr::NostrEvent request,
                                      AnswerReader<Answer> read, std::shared_ptr<net::ssl::context> tls,
                                      relay::ConnectionLimits limits) {
    const RelayEnds<Exchange<Answer>> finish{*state};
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
    Json filter = {{"kinds", {response_kind}}, {"authors", {connection->wallet.to_hex()}}, {"#e", {request.id}}};
    if (auto sent = co_await relay->send(relay::req_message(subscription, filter)); !sent) {
        state->problems.push_back(url.text() + ": " + sent.error());
        co_return;
    }
    if (state->over) co_return;
    // From the first byte on, the wallet may get the request.
    ++state->maybe_sent;
    if (auto sent = co_await relay->send(relay::event_message(request)); !sent) {
        state->problems.push_back(url.text() + ": " + sent.error());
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
            auto answer = read(event->event);
            if (!answer) continue;
            if (!state->answer) state->answer = std::move(*answer);
            state->done.cancel();
            co_return;
        }
        if (const auto* ok = std::get_if<relay::OkMessage>(&*message)) {
            // A relay that says it did not take the request may still have
            // passed it on: the wallet's answer is still awaited here.
            if (ok->event_id == request.id && !ok->accepted) {
                state->problems.push_back(url.text() + " refused the request: " + ok->message);
            }
        } else if (const auto* closed = std::get_if<relay::ClosedMessage>(&*message)) {
            if (closed->subscription == subscription) {
                state->problems.push_back(url.text() + " closed the answer query: " + closed->message);
                co_return;
            }
        }
    }
}

template <typename Answer>
struct ExchangeEnd {
    std::optional<Answer> answer;
    bool maybe_sent = false;  // some relay may have got a byte of the request
    bool timed_out = false;   // some relay still waited when the time was up
    std::string problems;
};

// Sends `request` through every relay of the wallet at once and waits, at
// most `timeout`, for the first answer `read` accepts.
template <typename Answer>
net::awaitable<ExchangeEnd<Answer>> exchange(std::shared_ptr<const WalletConnection> connection,
                                             std::shared_ptr<net::ssl::context> tls, relay::ConnectionLimits limits,
                                             std::chrono::steady_clock::duration timeout, nostr::NostrEvent request,
                                             AnswerReader<Answer> read) {
    const auto executor = co_await net::this_coro::executor;
    auto state = std::make_shared<Exchange<Answer>>(executor);
    state->running = static_cast<int>(connection->relays.size());
    for (const auto& url : connection->relays) {
        net::co_spawn(executor, exchange_through(state, url, connection, request, read, tls, limits), net::detached);
    }
    state->done.expires_after(timeout);
    boost::system::error_code ignored;
    co_await state->done.async_wait(net::redirect_error(net::use_awaitable, ignored));
    // Whatever still waits ends now.
    const bool timed_out = state->running > 0;
    state->over = true;
    for (auto& relay : state->open) relay->close();
    co_return ExchangeEnd<Answer>{std::move(state->answer), state->maybe_sent > 0, timed_out, joined(state->problems)};
}

}  // namespace wallet_client_detail

using namespace wallet_client_detail;

WalletClient::WalletClient(WalletConnection connection, std::shared_ptr<net::ssl::context> tls, WalletSettings settings,
                           bool nip44_v2_seen, std::function<void()> on_nip44_v2_seen)
    : connection_(std::make_shared<const WalletConnection>(std::move(connection))),
      tls_(std::move(tls)),
      settings_(settings),
      nip44_v2_seen_(nip44_v2_seen),
      on_nip44_v2_seen_(std::move(on_nip44_v2_seen)) {}

net::awaitable<Result<WalletInfo, std::string>> WalletClient::info() {
    if (info_) co_return *info_;
    // Every relay is asked: one of them may serve an older info event (one
    // without NIP-44 v2, say) than the others.
    const auto executor = co_await net::this_coro::executor;
    auto search = std::make_shared<InfoSearch>(executor);
    search->running = static_cast<int>(connection_->relays.size());
    for (const auto& url : connection_->relays) {
        net::co_spawn(executor, search_info(search, url, connection_, tls_, settings_), net::detached);
    }
    // Each relay ends by itself within its connect and info time; the bound
    // here is a second guard.
    search->done.expires_after(settings_.limits.connect_timeout + settings_.info_timeout + std::chrono::seconds(1));
    boost::system::error_code ignored;
    co_await search->done.async_wait(net::redirect_error(net::use_awaitable, ignored));
    if (!search->newest) co_return fail("cannot read the wallet's info: " + joined(search->problems));
    auto read = read_info_event(*search->newest, connection_->wallet);
    if (!read) co_return fail("cannot read the wallet's info: " + read.error());
    if (read->nip44_v2 && !nip44_v2_seen_) {
        nip44_v2_seen_ = true;
        if (on_nip44_v2_seen_) on_nip44_v2_seen_();
    }
    info_ = std::move(*read);
    co_return *info_;
}

net::awaitable<Result<bool, std::string>> WalletClient::offers(std::string_view method) {
    auto info = co_await this->info();
    if (!info) co_return fail(std::move(info.error()));
    co_return info->methods.contains(method);
}

net::awaitable<Result<Encryption, std::string>> WalletClient::encryption_for(std::string_view method) {
    auto info = co_await this->info();
    if (!info) co_return fail(std::move(info.error()));
    if (!info->methods.contains(method)) co_return fail("the wallet does not offer " + std::string(method));
    co_return choose_encryption(*info, nip44_v2_seen_);
}

net::awaitable<WalletOutcome> WalletClient::pay_invoice(std::string invoice) {
    auto encryption = co_await encryption_for(pay_invoice_method);
    if (!encryption) co_return NotPaid{std::move(encryption.error())};
    const auto window = request_window(settings_);
    auto request = pay_invoice_request(*connection_, *encryption, invoice, window.created_at, window.expiration);
    if (!request) co_return NotPaid{std::move(request.error())};

    AnswerReader<WalletOutcome> read = [connection = connection_, encryption = *encryption, id = request->id](
                                           const nostr::NostrEvent& event) -> std::optional<WalletOutcome> {
        auto answer = read_pay_invoice_response(event, *connection, encryption, id);
        if (!answer) return std::nullopt;
        return outcome_of(*answer);
    };
    auto end = co_await exchange<WalletOutcome>(connection_, tls_, settings_.limits, settings_.answer_timeout,
                                                std::move(*request), std::move(read));
    if (end.answer) co_return std::move(*end.answer);
    if (!end.maybe_sent) co_return NotPaid{"no relay of the wallet got the request: " + end.problems};
    co_return OutcomeUnknown{end.timed_out ? "no answer from the wallet in time"
                                           : "the relays ended before the wallet answered: " + end.problems};
}

net::awaitable<WalletOutcome> WalletClient::lookup_invoice(std::string payment_hash) {
    auto encryption = co_await encryption_for(lookup_invoice_method);
    if (!encryption) co_return OutcomeUnknown{"cannot ask the wallet: " + encryption.error()};
    const auto window = request_window(settings_);
    auto request =
        lookup_invoice_request(*connection_, *encryption, payment_hash, window.created_at, window.expiration);
    if (!request) co_return OutcomeUnknown{"cannot ask the wallet: " + request.error()};

    AnswerReader<WalletOutcome> read = [connection = connection_, encryption = *encryption, id = request->id,
                                        payment_hash](const nostr::NostrEvent& event) -> std::optional<WalletOutcome> {
        auto answer = read_lookup_invoice_response(event, *connection, encryption, id, payment_hash);
        if (!answer) return std::nullopt;
        return outcome_of(*answer);
    };
    auto end = co_await exchange<WalletOutcome>(connection_, tls_, settings_.limits, settings_.answer_timeout,
                                                std::move(*request), std::move(read));
    if (end.answer) co_return std::move(*end.answer);
    co_return OutcomeUnknown{end.timed_out ? "the wallet did not answer the lookup in time"
                                           : "the relays ended before the wallet answered the lookup: " + end.problems};
}

net::awaitable<Result<GetBudgetAnswer, std::string>> WalletClient::get_budget() {
    auto encryption = co_await encryption_for(get_budget_method);
    if (!encryption) co_return fail(std::move(encryption.error()));
    const auto window = request_window(settings_);
    auto request = get_budget_request(*connection_, *encryption, window.created_at, window.expiration);
    if (!request) co_return fail(std::move(request.error()));

    AnswerReader<GetBudgetAnswer> read = [connection = connection_, encryption = *encryption,
                                          id = request->id](const nostr::NostrEvent& event) {
        auto answer = read_get_budget_response(event, *connection, encryption, id);
        return answer ? std::optional(std::move(*answer)) : std::nullopt;
    };
    auto end = co_await exchange<GetBudgetAnswer>(connection_, tls_, settings_.limits, settings_.answer_timeout,
                                                  std::move(*request), std::move(read));
    if (end.answer) co_return std::move(*end.answer);
    co_return fail(end.timed_out ? std::string("the wallet did not answer in time")
                                 : "the relays ended before the wallet answered: " + end.problems);
}

}  // namespace bantrel::nwc
