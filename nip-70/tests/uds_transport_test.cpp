/*
 * Drives the Unix-socket JSON-RPC transport against peers that answer, misbehave, stall or are
 * absent, and checks which UdsClientError each case gives. In most tests a peer starts listening
 * on the fixture's path, then one request runs to completion on a private io_context. The peers
 * serve from outside the client's coroutine, since the test thread is busy inside run. Descriptor
 * counts taken before and after show whether a failed or abandoned call leaves a socket open.
 */
#include <nip70/uds_client.hpp>

#include <bantrel/testing/run.hpp>
#include <bantrel/testing/scripted_peer.hpp>
#include <bantrel/testing/sockets.hpp>
#include <bantrel/testing/temp_dir.hpp>

#include <asio/detached.hpp>
#include <asio/io_context.hpp>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <set>
#include <vector>

namespace bantrel::nip70 {
namespace {

using test::Listener;
using test::PeerReply;
using test::run;
using test::ScriptedPeer;
using test::TempDir;

// No params and a null id, the id that most of the scripted answers carry back.
JsonRpcRequest request(std::string method = "getPublicKey") {
    return {{}, std::move(method), std::nullopt, JsonRpcId::null()};
}

class UdsTransport : public ::testing::Test {
protected:
    // Order matters: the path needs dir and the transport needs the path. The transport is built
    // before a peer listens, so these tests rely on it connecting during send_request and not in
    // its constructor.
    TempDir dir;
    std::string socket_path = dir.file("signer.sock");
    UnixDomainSocketJsonRpcClientTransport transport{socket_path};
};

TEST_F(UdsTransport, ConnectFailuresMeanServerNotRunningAndLeaveNoDescriptor) {
    // A socket file whose listener has gone.
    std::string stale = dir.file("stale.sock");
    {
        // Closing a bound socket leaves its file behind, so a later connect finds the file but
        // nobody behind it.
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // copy adds no terminator; the zeroed address supplies it, as the last byte is never
        // written.
        stale.copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    std::string regular = dir.file("plain-file");
    std::ofstream(regular) << "x";

    // The name of 200 p's cannot fit into sun_path, which holds 108 bytes on Linux, so that case
    // fails before a connect with the full path is possible.
    const std::string paths[] = {
        dir.file("absent.sock"), stale, regular, dir.path(), dir.path() + "/" + std::string(200, 'p'), ""};
    std::size_t before = test::open_descriptor_count();
    for (const std::string& path : paths) {
        UnixDomainSocketJsonRpcClientTransport to(path);
        auto result = run(to.send_request(request()));
        ASSERT_FALSE(result.has_value()) << path;
        EXPECT_EQ(result.error(), UdsClientError::ServerNotRunning) << path;
    }
    EXPECT_EQ(test::open_descriptor_count(), before);
}

TEST_F(UdsTransport, ListenerOfAnotherUserIsNotTalkedTo) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a listener as another user";
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
    // Bound while still root, because the child could not create a file in this directory after
    // giving up its rights.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::chmod(socket_path.c_str(), 0666);
    ::chmod(dir.path().c_str(), 0755);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    // The group is changed first, since after setuid the process may no longer change it. The
    // child leaves through _exit so that it runs neither the parent's remaining tests nor the
    // fixture's cleanup.
    if (child == 0) {
        // The listening side's credentials are taken when it starts listening.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::listen(fd, 4) != 0) ::_exit(1);
        char c = 'r';
        [[maybe_unused]] auto w = ::write(ready[1], &c, 1);
        int connection = test::accept_connection(fd);
        if (connection >= 0) {
            test::read_to_end(connection);
            test::write_all(connection, R"({"jsonrpc":"2.0","result":"spoofed","id":null})");
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    char c;
    // Blocks until the child has called listen. The parent's own write end is closed by now, so a
    // child that failed earlier gives 0 bytes here instead of a hang.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    auto result = run(transport.send_request(request()));
    ::close(fd);
    // The child is reaped before the assertions, because a failing ASSERT returns from the test at
    // once.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_FALSE(result.has_value()) << *result;
    EXPECT_EQ(result.error(), UdsClientError::ServerNotRunning);
}

TEST_F(UdsTransport, SendsRequestUntilHalfCloseAndReadsAnswerWithLineEnd) {
    ScriptedPeer peer(socket_path, PeerReply::answer(R"({"jsonrpc":"2.0","result":"abc","id":null})"
                                                     "\n"));
    auto result = run(transport.send_request(request()));
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, (JsonRpcResponse{{}, JsonRpcId::null(), {JsonRpcResponseData::Success{Json("abc")}}}));
    // Exactly one request, byte for byte what write_request gives: the transport adds no line end
    // or other framing.
    EXPECT_EQ(peer.requests(), std::vector{write_request(request())});
}

// The request's id is null, so the 42 shows that the transport does not compare ids and leaves
// that to its caller.
TEST_F(UdsTransport, AnswerIdIsReturnedUnchanged) {
    ScriptedPeer peer(socket_path, PeerReply::answer(R"({"jsonrpc":"2.0","result":1,"id":42})"));
    auto result = run(transport.send_request(request()));
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(result->id, JsonRpcId::number(42));
}

TEST_F(UdsTransport, BadAnswersAreMalformedResponses) {
    const std::string answers[] = {
        "",                                                                                 // closed without writing
        R"({"jsonrpc":"2.0","result":1,"id":null)",                                         // cut short
        R"({"jsonrpc":"2.0","result":1,"id":null}{"jsonrpc":"2.0","result":1,"id":null})",  // two answers
        "not json",
    };
    for (const std::string& answer : answers) {
        ScriptedPeer peer(socket_path, PeerReply::answer(answer));
        auto result = run(transport.send_request(request()));
        ASSERT_FALSE(result.has_value()) << answer;
        EXPECT_EQ(result.error(), UdsClientError::MalformedResponse) << answer;
    }
}

TEST_F(UdsTransport, LargeAnswerIsReadWhole) {
    // 3 MiB takes many reads to collect, and must stay below max_answer_bytes for this test to
    // expect success.
    std::string big(3 << 20, 'a');
    ScriptedPeer peer(socket_path, PeerReply::answer(R"({"jsonrpc":"2.0","result":")" + big + R"(","id":null})"));
    auto result = run(transport.send_request(request()));
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(std::get<JsonRpcResponseData::Success>(result->data.value).result, Json(big));
}

// A signer that streams far more than any answer: the client stops reading
// at the bound and hangs up, so the peer cannot write much beyond it.
TEST_F(UdsTransport, AnswerBeyondTheBoundIsRefusedWithoutReadingTheRest) {
    // Upper limit of the stream, 1024 chunks of 64 KiB, so the peer's loop ends even if the client
    // never hangs up.
    constexpr std::size_t streamed = 64 << 20;
    // Atomic because the listener's thread adds to it. The final value is read after the inner
    // scope has destroyed the listener.
    std::atomic<std::size_t> accepted = 0;
    std::optional<Result<JsonRpcResponse, UdsClientError>> result;
    {
        Listener listener(socket_path, [&](int listen_fd) {
            int fd = test::accept_connection(listen_fd, 10000);
            if (fd < 0) return;
            test::read_to_end(fd);
            std::string chunk = R"({"jsonrpc":"2.0","result":")";
            // The first chunk opens a JSON string and pads it with a's; the later ones are a's
            // alone. The string never closes, so the answer is incomplete wherever the client
            // stops.
            chunk.resize(64 << 10, 'a');
            while (accepted < streamed) {
                const ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
                // The client hanging up shows here as a failed send, which ends the stream early.
                if (n <= 0) break;
                accepted += static_cast<std::size_t>(n);
                chunk.assign(chunk.size(), 'a');
            }
            ::close(fd);
        });
        result = run(transport.send_request(request()));
    }  // the peer has ended: the client hung up on it
    ASSERT_FALSE(result->has_value());
    EXPECT_EQ(result->error(), UdsClientError::MalformedResponse);
    // What the socket buffers hold besides the bound, no more.
    EXPECT_GT(accepted.load(), max_answer_bytes);
    EXPECT_LT(accepted.load(), max_answer_bytes + (4 << 20));
}

TEST_F(UdsTransport, AnswerAtTheBoundIsRead) {
    const std::string head = R"({"jsonrpc":"2.0","result":")", tail = R"(","id":null})";
    // Fills the answer to exactly max_answer_bytes: head has 27 bytes and tail 12, so the text is
    // 39 bytes shorter than the bound. Success here makes the bound inclusive.
    const std::string text(max_answer_bytes - head.size() - tail.size(), 't');
    ScriptedPeer peer(socket_path, PeerReply::answer(head + text + tail));
    auto result = run(transport.send_request(request()));
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(std::get<JsonRpcResponseData::Success>(result->data.value).result, Json(text));
}

TEST_F(UdsTransport, PeerClosingDuringLargeWriteIsSocketErrorWithoutSigpipe) {
    // The process keeps the default SIGPIPE action, which would end it.
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &current), 0);
    ASSERT_EQ(current.sa_handler, SIG_DFL);

    Listener listener(socket_path, [](int listen_fd) {
        int fd = test::accept_connection(listen_fd);
        char first[16];
        // Returns as soon as the first bytes arrive, so the close that follows falls in the middle
        // of the client's write.
        [[maybe_unused]] auto n = ::read(fd, first, sizeof first);  // the client is now writing
        ::close(fd);
    });
    JsonRpcRequest large = request("signEvent");
    // 8 MiB is far more than a Unix socket buffers by default, so the client still has data to
    // send when the peer closes.
    large.params = JsonRpcStructuredValue{JsonRpcStructuredValue::Object{{"content", Json(std::string(8 << 20, 'x'))}}};
    auto result = run(transport.send_request(std::move(large)));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), UdsClientError::UdsSocketError);
}

TEST_F(UdsTransport, ConcurrentCallsUseTwoConnections) {
    // Answers only once both connections are open, each with its arrival number.
    Listener listener(socket_path, [](int listen_fd) {
        // Both connections are accepted before either is read or answered. A transport that queued
        // the second call behind the first would not open the second connection in time.
        int first = test::accept_connection(listen_fd);
        int second = test::accept_connection(listen_fd, 10000);
        int number = 1;
        // The number rises only for a connection that was accepted, so two good ones get the ids 1
        // and 2.
        for (int fd : {first, second}) {
            if (fd < 0) continue;
            test::read_to_end(fd);
            test::write_all(fd, R"({"jsonrpc":"2.0","result":null,"id":)" + std::to_string(number++) + "}");
            ::close(fd);
        }
    });
    asio::io_context io;
    // Filled in order of completion, which is not fixed; the ids are therefore compared as a set.
    // Two equal ids would collapse into one entry and fail the comparison.
    std::vector<Result<JsonRpcResponse, UdsClientError>> results;
    for (int i = 0; i < 2; ++i)
        asio::co_spawn(
            io, [&]() -> asio::awaitable<void> { results.push_back(co_await transport.send_request(request())); },
            asio::detached);
    io.run();
    ASSERT_EQ(results.size(), 2u);
    std::set<std::int32_t> ids;
    for (auto& result : results) {
        ASSERT_TRUE(result.has_value()) << result.error();
        ids.insert(std::get<std::int32_t>(result->id.value));
    }
    EXPECT_EQ(ids, (std::set<std::int32_t>{1, 2}));
}

TEST_F(UdsTransport, AbandonedCallClosesItsSocket) {
    // Taken before the peer exists, so the count at the end matches only when the sockets of both
    // sides are closed.
    std::size_t before = test::open_descriptor_count();
    {
        ScriptedPeer peer(socket_path, PeerReply::hang());  // never answers while the client waits
        {
            // The loop below runs this context in short steps until the peer has recorded the
            // request, so the call is dropped while it waits for an answer. Destroying the context
            // destroys the suspended coroutine and the socket it owns, while the peer is still
            // alive.
            asio::io_context io;
            asio::co_spawn(
                io, [&]() -> asio::awaitable<void> { (void)co_await transport.send_request(request()); },
                asio::detached);
            while (peer.requests().empty()) io.run_one_for(std::chrono::milliseconds(10));
        }  // the waiting call is dropped with its io_context
    }
    EXPECT_EQ(test::open_descriptor_count(), before);
}

}  // namespace
}  // namespace bantrel::nip70
