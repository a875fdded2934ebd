// The accept loop in this process, with limits small enough to reach.
#include "server.hpp"

#include <bantrel/testing/sockets.hpp>
#include <bantrel/testing/temp_dir.hpp>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace bantrel::signer {
namespace {

using namespace test;

class InProcessServer {
public:
    explicit InProcessServer(ServerLimits limits)
        : acceptor_(io_, net::local::stream_protocol::endpoint(dir_.file("s.sock"))) {
        methods_.add("echo", [](const Json* params) -> MethodResult {
            return params ? *params : Json(nullptr);
        });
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
        io_.stop();
        thread_.join();
    }
    std::string path() const { return dir_.file("s.sock"); }
    std::vector<std::string> log() const {
        const std::lock_guard lock(log_mutex_);
        return log_;
    }

private:
    mutable std::mutex log_mutex_;
    std::vector<std::string> log_;
    TempDir dir_;
    net::io_context io_;
    net::local::stream_protocol::acceptor acceptor_;
    MethodTable methods_;
    std::thread thread_;
};

TEST(Server, ClosesAConnectionThatOutlivesItsDeadlineWithoutAnswering) {
    ServerLimits limits;
    limits.connection_deadline = std::chrono::milliseconds(50);
    InProcessServer server(limits);
    Client stalled(server.path());
    ASSERT_TRUE(stalled.connected());
    ASSERT_TRUE(stalled.send(R"({"jsonrpc":"2.0",)"));
    // Never half-closed: the signer gives up on it, says so, and closes.
    EXPECT_EQ(stalled.read_to_end(), std::string());
    EXPECT_EQ(server.log(), std::vector<std::string>{"closed a connection that did not finish in time"});
    // The server is still there for the next client.
    const auto answer =
        round_trip(server.path(), R"({"jsonrpc":"2.0","method":"echo","params":[1],"id":2})");
    EXPECT_EQ(answer, std::string(R"({"jsonrpc":"2.0","result":[1],"id":2})") + "\n");
}

TEST(Server, AnswersARequestBeyondTheBoundWithAnErrorAfterReadingItAll) {
    ServerLimits limits;
    limits.max_request_bytes = 100;
    InProcessServer server(limits);
    const std::string request = R"({"jsonrpc":"2.0","method":"echo","params":[")" +
                                std::string(200'000, 'x') + R"("],"id":1})";
    const auto answer = round_trip(server.path(), request);
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->find(R"("code":-32600)"), std::string::npos) << *answer;
    EXPECT_NE(answer->find("larger than 100 bytes"), std::string::npos) << *answer;
}

}  // namespace
}  // namespace bantrel::signer
