// The accept loop in this process, with limits small enough to reach.
#include "server.hpp"

#include <bantrel/testing/sockets.hpp>
#include <bantrel/testing/temp_dir.hpp>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace bantrel::signer {
namespace {

using namespace test;

// Runs accept_connections on a thread of its own, so that a test can use blocking client sockets
// against it. The handlers and the log callback run on that thread while the test calls
// await_slow_started and log from its own, so what the two share is either atomic or guarded by
// log_mutex_.
class InProcessServer {
public:
    // The acceptor is bound and listening once the initializer list is done, so a client can
    // connect as soon as the constructor returns, even before the thread reaches run.
    explicit InProcessServer(ServerLimits limits)
        : acceptor_(io_, net::local::stream_protocol::endpoint(dir_.file("s.sock"))) {
        methods_.add("echo", [](const Json* params) -> MethodResult { return params ? *params : Json(nullptr); });
        // Answers after `params` milliseconds, as a payment waits for the wallet.
        methods_.add("slow", AsyncMethodHandler([this](const Json* params) -> net::awaitable<MethodResult> {
                         // Counted before the wait, so await_slow_started returns while the answer
                         // is still pending.
                         ++slow_started_;
                         net::steady_timer wait(co_await net::this_coro::executor,
                                                std::chrono::milliseconds(params->at(0).get<int>()));
                         // Suspends this coroutine without blocking the one thread, so other
                         // connections are served meanwhile.
                         co_await wait.async_wait(net::use_awaitable);
                         co_return Json("done");
                     }));
        // Only queues the accept loop; nothing of it runs until the thread below calls run.
        net::co_spawn(io_,
                      accept_connections(acceptor_, methods_, limits, ::geteuid(),
                                         [this](const std::string& line) {
                                             const std::lock_guard lock(log_mutex_);
                                             log_.push_back(line);
                                         }),
                      net::detached);
        thread_ = std::thread([this] { io_.run(); });
    }
    ~InProcessServer() {
        // The waiting accept loop keeps run from returning, so stop has to come before join. It
        // also leaves pending timers behind, so a 5000 ms answer does not hold up the end of a
        // test.
        io_.stop();
        thread_.join();
    }
    std::string path() const { return dir_.file("s.sock"); }
    // Returns once `count` "slow" requests have been read and begun.
    void await_slow_started(int count) const {
        while (slow_started_ < count) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<std::string> log() const {
        const std::lock_guard lock(log_mutex_);
        return log_;
    }

private:
    std::atomic<int> slow_started_ = 0;
    mutable std::mutex log_mutex_;
    std::vector<std::string> log_;
    // Declared before the acceptor, which binds a path inside it: members are built in this order
    // and destroyed in reverse.
    TempDir dir_;
    net::io_context io_;
    net::local::stream_protocol::acceptor acceptor_;
    MethodTable methods_;
    std::thread thread_;
};

const std::string echo_request = R"({"jsonrpc":"2.0","method":"echo","params":[1],"id":2})";
const std::string echo_answer = std::string(R"({"jsonrpc":"2.0","result":[1],"id":2})") + "\n";

TEST(Server, ClosesAConnectionWhoseRequestDoesNotArriveInTime) {
    ServerLimits limits;
    limits.request_deadline = std::chrono::milliseconds(50);
    InProcessServer server(limits);
    Client stalled(server.path());
    ASSERT_TRUE(stalled.connected());
    ASSERT_TRUE(stalled.send(R"({"jsonrpc":"2.0",)"));
    // Never half-closed: the signer gives up on it, says so, and closes.
    EXPECT_EQ(stalled.read_to_end(), std::string());
    // Compared right after the close was seen, so the line has to be logged before the socket is
    // closed.
    EXPECT_EQ(server.log(), std::vector<std::string>{"closed a connection: no whole request within 50 ms"});
    // The server is still there for the next client.
    EXPECT_EQ(round_trip(server.path(), echo_request), echo_answer);
}

// The request's deadline does not cut a long answer short (a payment waits
// for the wallet); the answer's own deadline does.
TEST(Server, TheAnswerHasADeadlineOfItsOwn) {
    ServerLimits limits;
    // The 300 ms answer below takes six times this deadline but stays far under the 30 s for
    // answering, so it passes only if the two are timed separately.
    limits.request_deadline = std::chrono::milliseconds(50);
    limits.answer_deadline = std::chrono::seconds(30);
    {
        InProcessServer server(limits);
        EXPECT_EQ(round_trip(server.path(), R"({"jsonrpc":"2.0","method":"slow","params":[300],"id":1})"),
                  std::string(R"({"jsonrpc":"2.0","result":"done","id":1})") + "\n");
        EXPECT_EQ(server.log(), std::vector<std::string>{});
    }
    limits.answer_deadline = std::chrono::milliseconds(50);
    InProcessServer server(limits);
    // An empty string and not nullopt: the connection is closed in order, without a byte of an
    // answer.
    EXPECT_EQ(round_trip(server.path(), R"({"jsonrpc":"2.0","method":"slow","params":[5000],"id":1})"), std::string());
    EXPECT_EQ(server.log(), std::vector<std::string>{"closed a connection: its answer took longer than 50 ms"});
}

TEST(Server, PastTheCapTheOldestIdleConnectionMakesRoom) {
    ServerLimits limits;
    limits.max_connections = 3;
    InProcessServer server(limits);
    Client oldest(server.path());
    ASSERT_TRUE(oldest.send(R"({"jsonrpc":"2.0",)"));
    Client answering(server.path());
    ASSERT_TRUE(answering.send(R"({"jsonrpc":"2.0","method":"slow","params":[500],"id":"a"})"));
    answering.half_close();
    // Makes certain that this request is past reading, so the three open connections are two idle
    // ones with one being answered between them.
    server.await_slow_started(1);
    Client younger(server.path());
    ASSERT_TRUE(younger.send(R"({"jsonrpc":"2.0",)"));
    // A fourth connection, the round trip, takes the oldest idle one's place.
    EXPECT_EQ(round_trip(server.path(), echo_request), echo_answer);
    // Closed unanswered (a reset when its bytes were still unread).
    EXPECT_EQ(oldest.read_to_end().value_or(""), "");
    EXPECT_EQ(answering.read_to_end(), std::string(R"({"jsonrpc":"2.0","result":"done","id":"a"})") + "\n");
    // Completes the object begun above into the same text as echo_request; an answer to it shows
    // that this connection was kept.
    ASSERT_TRUE(younger.send(R"("method":"echo","params":[1],"id":2})"));
    younger.half_close();
    EXPECT_EQ(younger.read_to_end(), echo_answer);
    EXPECT_EQ(server.log(),
              std::vector<std::string>{
                  "3 connections are open: the oldest one still waiting for its request is closed for each new one"});
}

TEST(Server, WhenEveryConnectionIsBeingAnsweredANewOneIsRefused) {
    ServerLimits limits;
    limits.max_connections = 1;
    InProcessServer server(limits);
    Client answering(server.path());
    ASSERT_TRUE(answering.send(R"({"jsonrpc":"2.0","method":"slow","params":[500],"id":"a"})"));
    answering.half_close();
    server.await_slow_started(1);
    // The refused client may see a plain close or a failed send or read, depending on timing, so
    // nullopt and an empty answer count alike.
    EXPECT_EQ(round_trip(server.path(), echo_request).value_or(""), "");
    EXPECT_EQ(answering.read_to_end(), std::string(R"({"jsonrpc":"2.0","result":"done","id":"a"})") + "\n");
    EXPECT_EQ(server.log(), std::vector<std::string>{"refused a connection: all 1 connections are being answered"});
    // The read above ended only when the single connection closed, so its place is free again.
    EXPECT_EQ(round_trip(server.path(), echo_request), echo_answer);
}

TEST(Server, AnswersARequestBeyondTheBoundWithAnErrorAfterReadingItAll) {
    ServerLimits limits;
    limits.max_request_bytes = 100;
    InProcessServer server(limits);
    // The text is about two thousand times the bound. If the server stopped reading early, the
    // client's send could fail and round_trip would return nullopt instead of the error answer.
    const std::string request =
        R"({"jsonrpc":"2.0","method":"echo","params":[")" + std::string(200'000, 'x') + R"("],"id":1})";
    const auto answer = round_trip(server.path(), request);
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->find(R"("code":-32600)"), std::string::npos) << *answer;
    EXPECT_NE(answer->find("larger than 100 bytes"), std::string::npos) << *answer;
}

}  // namespace
}  // namespace bantrel::signer
