// Round-trip figures of Nip70Client against the real signer program, next to
// a bare Unix-socket echo exchange of the same request size.
//
//   nip70_bench [--iterations N] [--socket PATH]
//
// Without --socket it starts the signer built with it on a private socket.
#include <nip70/client.hpp>

#include <bantrel/testing/run.hpp>
#include <bantrel/testing/scripted_peer.hpp>
#include <bantrel/testing/signer_process.hpp>
#include <bantrel/testing/temp_dir.hpp>

#include <bantrel/nostr/hex.hpp>
#include <bantrel/nostr/id.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nip70 = bantrel::nip70;
namespace test = bantrel::test;
using Clock = std::chrono::steady_clock;

namespace {

// Times `iterations` sequential calls of `call`; returns each in microseconds.
std::vector<double> time_calls(int iterations, std::function<asio::awaitable<bool>()> call, bool& all_ok) {
    std::vector<double> micros;
    micros.reserve(iterations);
    // The whole series runs in one coroutine, so starting and ending test::run falls outside the
    // timed spans.
    all_ok = test::run([&]() -> asio::awaitable<bool> {
        // The results of these 20 calls are dropped: they are not timed, and a failure among them
        // does not reach all_ok.
        for (int i = 0; i < 20; ++i) co_await call();  // warm-up
        bool ok = true;
        for (int i = 0; i < iterations; ++i) {
            auto start = Clock::now();
            // The await stands left of && so that the call is made even after an earlier one
            // failed. With ok first, the remaining calls would be skipped and times near zero
            // recorded for them.
            ok = co_await call() && ok;
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        co_return ok;
    }());
    return micros;
}

// Takes a copy, since sorting would reorder the caller's samples. An even count averages the two
// middle values: for 500 samples those at indices 249 and 250. The vector must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Here p is a fraction, and the index is p times the count, cut to a whole number and held to the
// last element: 0.9 of 500 samples reads index 450, while 1.0 would give 500 and reads 499. The
// vector must not be empty, because size() - 1 would wrap around.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

// One line of the printed table. The vectors hold microseconds from time_calls, one entry per
// iteration, and must be filled before the medians are taken.
struct Row {
    std::string name;
    std::size_t request_bytes;
    std::vector<double> client;
    std::vector<double> canned;  // Nip70Client against a fixed answer: the client's own share
    std::vector<double> echo;
};

}  // namespace

// A failure (the signer not starting, a broken exchange) ends the bench with
// its message, not with std::terminate.
int main(int argc, char** argv) try {
    int iterations = 500;
    std::string socket_path;
    // Arguments are taken in pairs: an unknown name is skipped with its value, and a last argument
    // without a partner is not looked at. The iteration count is raised to at least 1, also for
    // text that atoi reads as 0, because median and percentile need a sample.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i];
        if (name == "--iterations")
            iterations = std::max(1, std::atoi(argv[i + 1]));
        else if (name == "--socket")
            socket_path = argv[i + 1];
    }

    // Declared before the signer and the peers, so it is destroyed after them and outlives their
    // use of the paths inside it.
    test::TempDir dir;
    std::unique_ptr<test::SignerProcess> signer;
    // With --socket given, no key is made and signer stays null; the bench then talks to whatever
    // listens at that path.
    if (socket_path.empty()) {
        socket_path = dir.file("signer.sock");
        auto key = bantrel::nostr::SecretKey::generate();
        if (!key) return std::fprintf(stderr, "no key: %s\n", key.error().c_str()), 1;
        // The key file has to exist before the signer is started, as its path is passed on the
        // command line.
        test::write_key_file(dir.file("key"), bantrel::nostr::to_hex(key->secret_bytes()));
        signer = std::make_unique<test::SignerProcess>(
            std::vector<std::string>{"--socket", socket_path, "--key-file", dir.file("key")});
        if (!signer->listening()) return std::fprintf(stderr, "signer did not start\n"), 1;
    }

    nip70::Nip70Client client(socket_path);
    // The first exchange ends the bench early when the signer gives no usable answer, and its key
    // becomes the author of the event below.
    auto key = test::run(client.get_public_key());
    if (!key) return std::fprintf(stderr, "getPublicKey failed: %s\n", nip70::to_string(key.error()).c_str()), 1;

    // The id starts empty and is computed once the other fields are set. The time is a constant,
    // so the request has the same size in every run.
    nip70::UnsignedNostrEvent event{"", key->to_hex(), 1700000000, 1, {{"t", "bench"}}, "a short note for the bench"};
    event.id = bantrel::nostr::compute_event_id(event);

    // Uses the null id that Nip70Client sends too, so these are the bytes a peer receives from it.
    // The canned peer depends on this to recognise the key request.
    auto bytes_of = [](const nip70::Nip70Request& request) {
        return nip70::write_request(request.to_json_rpc_request(nip70::JsonRpcId::null()));
    };
    const std::string key_request = bytes_of({nip70::Nip70Request::GetPublicKey{}});
    const std::string sign_request = bytes_of({nip70::Nip70Request::SignEvent{event}});

    std::string echo_path = dir.file("echo.sock");
    test::ScriptedPeer echo(echo_path, [](const std::string& request) { return test::PeerReply::answer(request); });

    // The signer's real answers, replayed without the signer's work.
    auto signed_event = test::run(client.sign_event(event));
    if (!signed_event)
        return std::fprintf(stderr, "signEvent failed: %s\n", nip70::to_string(signed_event.error()).c_str()), 1;
    // The key is hex and needs no escaping, so it can be put between quotes by hand; the event
    // below is dumped as an object. The null id is enough because the client does not look at it.
    const std::string key_answer = R"({"jsonrpc":"2.0","result":")" + key->to_hex() + R"(","id":null})";
    const std::string sign_answer =
        R"({"jsonrpc":"2.0","result":)" + bantrel::nostr::to_json(*signed_event).dump() + R"(,"id":null})";
    std::string canned_path = dir.file("canned.sock");
    // The handler holds references to the request and both answers, which are declared earlier and
    // so outlive the peer. Whatever is not the key request gets the signed event, which suffices
    // for the two requests timed here.
    test::ScriptedPeer canned(canned_path, [&](const std::string& request) {
        return test::PeerReply::answer(request == key_request ? key_answer : sign_answer);
    });
    nip70::Nip70Client canned_client(canned_path);
    nip70::UnixDomainSocketJsonRpcClientTransport echo_transport(echo_path);
    // The returned callable keeps a reference to request, so the string must outlive the timed
    // calls; a temporary would dangle. It works on raw bytes, since an echoed request would not
    // read as a JSON-RPC response.
    auto echo_call = [&](const std::string& request) {
        return [&echo_transport, &request]() -> asio::awaitable<bool> {
            auto answer = co_await echo_transport.send_and_receive_bytes(request);
            co_return answer.has_value() && *answer == request;
        };
    };

    // time_calls overwrites step_ok on each use, so it is folded into ok after every series;
    // otherwise a later success would hide an earlier failure.
    bool ok = true, step_ok = true;
    std::vector<Row> rows;
    rows.push_back({"getPublicKey", key_request.size(), {}, {}, {}});
    rows.back().client = time_calls(
        iterations, [&]() -> asio::awaitable<bool> { co_return (co_await client.get_public_key()).has_value(); },
        step_ok);
    ok &= step_ok;
    rows.back().canned = time_calls(
        iterations, [&]() -> asio::awaitable<bool> { co_return (co_await canned_client.get_public_key()).has_value(); },
        step_ok);
    ok &= step_ok;
    rows.back().echo = time_calls(iterations, echo_call(key_request), step_ok);
    ok &= step_ok;

    rows.push_back({"signEvent", sign_request.size(), {}, {}, {}});
    // sign_event takes its event by value, so the copy made for each call is part of the measured
    // time, here and in the canned series.
    rows.back().client = time_calls(
        iterations, [&]() -> asio::awaitable<bool> { co_return (co_await client.sign_event(event)).has_value(); },
        step_ok);
    ok &= step_ok;
    rows.back().canned = time_calls(
        iterations,
        [&]() -> asio::awaitable<bool> { co_return (co_await canned_client.sign_event(event)).has_value(); }, step_ok);
    ok &= step_ok;
    rows.back().echo = time_calls(iterations, echo_call(sign_request), step_ok);
    ok &= step_ok;

    std::printf("%d sequential calls each, times in microseconds (median / p90)\n", iterations);
    std::printf("%-13s %6s %18s %18s %18s %12s %12s\n", "request", "bytes", "client+signer", "client+canned",
                "bare echo", "signer/echo", "canned/echo");
    auto figures = [](const std::vector<double>& v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f / %.1f", median(v), percentile(v, 0.9));
        return std::string(text);
    };
    // The ratios divide medians: 120 against an echo of 40 prints 3.00. The column widths must
    // stay in step with those of the heading above.
    for (const Row& row : rows) {
        std::printf("%-13s %6zu %18s %18s %18s %12.2f %12.2f\n", row.name.c_str(), row.request_bytes,
                    figures(row.client).c_str(), figures(row.canned).c_str(), figures(row.echo).c_str(),
                    median(row.client) / median(row.echo), median(row.canned) / median(row.echo));
    }
    // The table is printed even when calls failed, with their times included; only this message
    // and the exit code 1 tell.
    if (!ok) std::fprintf(stderr, "some calls failed\n");
    return ok ? 0 : 1;
} catch (const std::exception& error) {
    // The locals of main are already destroyed when this handler runs, the signer and the peers
    // among them, so it can use nothing but the exception.
    std::fprintf(stderr, "nip70_bench: %s\n", error.what());
    return 1;
}
