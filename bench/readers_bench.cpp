// How long each reader of outside JSON takes for one object of 1,000, 10,000
// and 100,000 members: the signer's request reader, the client's reader of the
// signer's answer, the page's invocation reader, the event reader and the
// relay message reader. nlohmann's own reader of ordered objects, which finds
// each member by scanning, is timed beside them for comparison. Prints
// figures; asserts nothing.
#include "bridge/invocation.hpp"
#include "signer_reader.hpp"

#include <bantrel/json/read.hpp>
#include <bantrel/nostr/event.hpp>
#include <bantrel/relay/messages.hpp>
#include <nip70/client.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace bantrel;
using Clock = std::chrono::steady_clock;

const std::string hex64(64, 'a');
const std::string event_fields = R"("id":")" + hex64 +
                                 R"(","pubkey":"f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9",)"
                                 R"("created_at":1700000000,"kind":1,"tags":[],"content":"x","sig":")" +
                                 std::string(128, 'b') + "\"";

// `count` members with short distinct names, then `tail`, as object text.
std::string wide_object(std::size_t count, const std::string& tail) {
    std::string text = "{";
    for (std::size_t i = 0; i < count; ++i) text += "\"m" + std::to_string(i) + "\":0,";
    return text + tail + "}";
}

// The median of three runs, in milliseconds.
double milliseconds(const std::function<void()>& read) {
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        read();
        runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[1];
}

struct Reader {
    const char* name;
    std::function<std::string(std::size_t members)> input;
    std::function<void(const std::string&)> read;
};

}  // namespace

int main() {
    const std::vector<Reader> readers = {
        {"signer request (signEvent params)",
         [](std::size_t n) {
             return R"({"jsonrpc":"2.0","method":"signEvent","params":)" + wide_object(n, event_fields) + R"(,"id":1})";
         },
         bench::signer_request_reader()},
        {"client answer (signEvent result)",
         [](std::size_t n) {
             return R"({"jsonrpc":"2.0","result":)" + wide_object(n, event_fields) + R"(,"id":null})";
         },
         [](const std::string& text) {
             auto response = nip70::read_response(text);
             const nip70::JsonRpcRequest request{{}, "signEvent", std::nullopt, nip70::JsonRpcId::null()};
             if (response) (void)nip70::Nip70Response::from_json_rpc_response_data(request, response->data);
         }},
        {"page invocation (arguments)",
         [](std::size_t n) { return wide_object(n, R"("cmd":"sign_event","callback":1,"error":2,"event":"{}")"); },
         [](const std::string& text) { (void)desktop::read_invocation_message(text); }},
        {"event text (unsigned event)", [](std::size_t n) { return wide_object(n, event_fields); },
         [](const std::string& text) { (void)nostr::unsigned_event_from_json_text(text); }},
        {"relay message (EVENT)", [](std::size_t n) { return R"(["EVENT","s",)" + wide_object(n, event_fields) + "]"; },
         [](const std::string& text) { (void)relay::read_relay_message(text); }},
        {"json::read alone", [](std::size_t n) { return wide_object(n, event_fields); },
         [](const std::string& text) { (void)json::read(text); }},
        {"nlohmann ordered_json::parse", [](std::size_t n) { return wide_object(n, event_fields); },
         [](const std::string& text) { (void)nlohmann::ordered_json::parse(text); }},
    };
    std::printf("%-36s %9s %10s %10s\n", "reader", "members", "bytes", "ms");
    for (const Reader& reader : readers) {
        const bool scanning = std::string(reader.name).starts_with("nlohmann");
        // nlohmann's reader is quadratic: 100,000 members would take minutes.
        const std::vector<std::size_t> sizes =
            scanning ? std::vector<std::size_t>{1000, 10000, 20000} : std::vector<std::size_t>{1000, 10000, 100000};
        for (std::size_t members : sizes) {
            const std::string text = reader.input(members);
            std::printf("%-36s %9zu %10zu %10.1f\n", reader.name, members, text.size(),
                        milliseconds([&] { reader.read(text); }));
        }
    }
    std::printf(
        "(bounds in front of these readers: signer requests 1 MiB, signer answers 4 MiB, "
        "invocations 4 MiB, relay messages 512 KiB)\n");
}
