// The real program on a socket in a temporary directory, used as the desktop
// program would use it.
#include "program_workspace.hpp"

#include <bantrel/testing/known_values.hpp>
#include <bantrel/testing/signer_process.hpp>
#include <bantrel/testing/sockets.hpp>
#include <bantrel/testing/temp_dir.hpp>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace bantrel::signer {
namespace {

using namespace test;
using namespace test_support;

// One process goes through its whole life here: start, answers, stop. The same signer takes good
// and broken requests in turn, so each later answer also shows that an earlier one left it
// working.
TEST(Program, ServesRequestsOnAPrivateSocketAndRemovesItOnStop) {
    Workspace ws;
    // The ":read" at the end of the relay address comes back from getRelays below as read true and
    // write false, with the suffix gone from the address.
    SignerProcess signer(ws.args({"--test-wallet", "--relay", "ws://127.0.0.1:7447:read"}), ws.log);
    ASSERT_NE(signer.startup_line(), "") << read_text_file(ws.log);
    EXPECT_NE(signer.startup_line().find(ws.socket), std::string::npos);
    EXPECT_NE(signer.startup_line().find("(npub1"), std::string::npos) << signer.startup_line();
    EXPECT_NE(read_text_file(ws.log).find("payments are simulated"), std::string::npos);

    struct stat info {};
    // lstat does not follow links, so a symbolic link at this path would fail the socket check
    // even if it pointed to a socket.
    ASSERT_EQ(::lstat(ws.socket.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type, so
    // the mode must be 0600 exactly, not merely include it.
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    EXPECT_EQ(answer_of(round_trip(ws.socket, get_public_key))["result"], public_key_hex);
    // A broken request costs its own answer only.
    EXPECT_EQ(answer_of(round_trip(ws.socket, "{\"jsonrpc\""))["error"]["code"], -32700);
    // An empty request is a parse error too: the client gets -32700, not a connection closed
    // without a word.
    EXPECT_EQ(answer_of(round_trip(ws.socket, ""))["error"]["code"], -32700);
    EXPECT_EQ(answer_of(round_trip(ws.socket, get_public_key))["result"], public_key_hex);
    // Json is the ordered kind, so this comparison also holds the signer to the order of the
    // members: jsonrpc, result, id.
    EXPECT_EQ(answer_of(round_trip(ws.socket, R"({"jsonrpc":"2.0","method":"getRelays","id":1})")),
              Json::parse(R"({"jsonrpc":"2.0","result":{"ws://127.0.0.1:7447":)"
                          R"({"read":true,"write":false}},"id":1})"));
    const Json paid = answer_of(round_trip(
        ws.socket,
        Json{{"jsonrpc", "2.0"}, {"method", "payInvoice"}, {"params", {{"invoice", coffee_invoice}}}, {"id", nullptr}}
            .dump()));
    EXPECT_TRUE(paid["result"]["Success"].is_string()) << paid.dump();

    // A signer killed by the signal would give a negative number, as the crash test expects with
    // -SIGSEGV. Zero means it caught SIGTERM and exited by itself, which it must do to remove its
    // socket.
    EXPECT_EQ(signer.stop(SIGTERM), 0);
    EXPECT_NE(::lstat(ws.socket.c_str(), &info), 0) << "the socket file is left behind";
    const std::string log = read_text_file(ws.log);
    // The log is read after the stop, so whatever the signer wrote while shutting down is searched
    // as well.
    EXPECT_EQ(log.find("0000000000000000000000000000000000000000000000000000000000000003"), std::string::npos);
}

TEST(Program, AClientThatNeverHalfClosesDoesNotHoldUpOthers) {
    Workspace ws;
    SignerProcess signer(ws.args(), ws.log);
    ASSERT_NE(signer.startup_line(), "") << read_text_file(ws.log);

    // The slow client connects first and leaves its request unfinished. A signer that served one
    // connection to its end before taking the next would never reach the quick one.
    Client slow(ws.socket);
    ASSERT_TRUE(slow.connected());
    ASSERT_TRUE(slow.send(R"({"jsonrpc":"2.0",)"));
    Client quick(ws.socket);
    ASSERT_TRUE(quick.connected());
    ASSERT_TRUE(quick.send(get_public_key));
    // This ends only the sending direction; the answer still comes back on the same connection.
    quick.half_close();
    EXPECT_EQ(answer_of(quick.read_to_end())["result"], public_key_hex);

    // The slow one is still being served once it finishes.
    ASSERT_TRUE(slow.send(R"("method":"getPublicKey","id":"slow"})"));
    slow.half_close();
    const Json answer = answer_of(slow.read_to_end());
    EXPECT_EQ(answer["result"], public_key_hex);
    // The id stands only in the second piece, so its return shows that the signer kept the first
    // piece and joined the two into one request.
    EXPECT_EQ(answer["id"], "slow");
}

TEST(Program, AnswersAnOversizedRequestWithAnError) {
    Workspace ws;
    SignerProcess signer(ws.args(), ws.log);
    ASSERT_NE(signer.startup_line(), "") << read_text_file(ws.log);
    // Valid JSON, only too long: white space before a real request.
    const std::string request = std::string(1024 * 1024, ' ') + get_public_key;
    // The code is -32600, invalid request, and not -32700: the text would parse, and only its
    // length is refused.
    const Json answer = answer_of(round_trip(ws.socket, request));
    EXPECT_EQ(answer["error"]["code"], -32600) << answer.dump();
    // Just under the bound is still served.
    const std::string fitting = std::string(1024 * 1024 - get_public_key.size(), ' ') + get_public_key;
    // The spaces make up for the request's 51 characters, so the whole comes to 1,048,576 bytes.
    // The bound itself must therefore be accepted, while the request above, at 1,048,627 bytes, is
    // over it.
    EXPECT_EQ(answer_of(round_trip(ws.socket, fitting))["result"], public_key_hex);
}

// Runs `client` as user "nobody" in a forked child; its exit code tells what
// it saw: 0 no connection, 1 connected but got no answer, 2 got an answer.
int connect_as_nobody(const std::string& socket_path) {
    // A process that gives up root this way cannot take it back, so the change of user happens in
    // a child and the test process stays root.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: after setuid the child would no longer have the right to change
        // it. Code 9 keeps a failed switch apart from the three results.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(9);
        Client client(socket_path);
        if (!client.connected()) ::_exit(0);
        // The result of the send is ignored because the signer may already have closed the
        // connection; what is read afterwards decides the exit code.
        client.send(get_public_key);
        client.half_close();
        // A failed read and an empty one both count as no answer and give 1.
        const auto answer = client.read_to_end();
        ::_exit(answer && !answer->empty() ? 2 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code. It gives -1, which no caller expects, so the
    // test fails.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Mode 0711 lets other users pass through the folder to the socket by name, yet not write in it,
// which the signer would refuse at its start. What stops them is then the socket's mode or the
// signer's own check.
TEST(Program, ServesNoOtherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    Workspace ws;
    ::chmod(ws.dir.path().c_str(), 0711);
    SignerProcess signer(ws.args(), ws.log);
    ASSERT_NE(signer.startup_line(), "") << read_text_file(ws.log);

    // The file mode alone keeps other users out.
    EXPECT_EQ(connect_as_nobody(ws.socket), 0);
    // Should the mode ever be widened, the peer check still refuses them.
    ASSERT_EQ(::chmod(ws.socket.c_str(), 0666), 0);
    // The kernel now lets the connection through, so 1 is expected instead of 0: connected, but
    // closed without an answer.
    EXPECT_EQ(connect_as_nobody(ws.socket), 1);
    EXPECT_NE(read_text_file(ws.log).find("refused a connection from user id 65534"), std::string::npos)
        << read_text_file(ws.log);
    // The owner is served all along.
    EXPECT_EQ(answer_of(round_trip(ws.socket, get_public_key))["result"], public_key_hex);
}

// bind creates the file and close does not remove it, which is the state a killed signer leaves
// behind. The function returns void because a fatal gtest assertion needs that; a failure here
// ends only this helper, not the test calling it.
void make_dead_socket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy writes no terminating zero. The zeroed address supplies it, since at least the last
    // byte is left untouched; a longer path would be cut short.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);  // the file stays, nobody listens
}

struct StartCase {
    const char* name;
    // Runs once the workspace and its key file exist and before the signer starts, so a case can
    // spoil either the socket path or the key.
    std::function<void(const Workspace&)> prepare;
    const char* refusal;  // null: the program starts
};

// gtest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class ProgramStart : public testing::TestWithParam<StartCase> {};

TEST_P(ProgramStart, ClaimsTheSocketPathOnlyWhenItIsFree) {
    Workspace ws;
    GetParam().prepare(ws);
    SignerProcess signer(ws.args(), ws.log);
    if (GetParam().refusal == nullptr) {
        ASSERT_NE(signer.startup_line(), "") << read_text_file(ws.log);
        EXPECT_EQ(answer_of(round_trip(ws.socket, get_public_key))["result"], public_key_hex);
        return;
    }
    EXPECT_EQ(signer.startup_line(), "");
    EXPECT_NE(signer.wait(), 0);
    // The exit code is only required to be non-zero, so this text is what shows that the start
    // failed for the case's own reason.
    EXPECT_NE(read_text_file(ws.log).find(GetParam().refusal), std::string::npos) << read_text_file(ws.log);
}

// A dead socket may be replaced, but a regular file at the same path may not: it could be
// somebody's data. The names become part of the test names, for which gtest allows no spaces or
// dashes.
INSTANTIATE_TEST_SUITE_P(
    Paths, ProgramStart,
    testing::Values(
        StartCase{"Free", [](const Workspace&) {}, nullptr},
        StartCase{"StaleSocket", [](const Workspace& ws) { make_dead_socket(ws.socket); }, nullptr},
        StartCase{"RegularFile", [](const Workspace& ws) { std::ofstream(ws.socket) << "keep me"; }, "is not a socket"},
        StartCase{"KeyReadableByGroup", [](const Workspace& ws) { ::chmod(ws.key.c_str(), 0640); }, "group or others"},
        StartCase{"MissingKey", [](const Workspace& ws) { ::unlink(ws.key.c_str()); }, "--generate"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Program, RefusesToStartBesideALiveSigner) {
    Workspace ws;
    SignerProcess first(ws.args(), ws.log);
    ASSERT_NE(first.startup_line(), "") << read_text_file(ws.log);
    const std::string second_log = ws.dir.file("second.txt");
    // With the first signer's key file, the lock on the key could refuse this one as well, and the
    // test would no longer single out the socket. Its own log keeps the two programs' messages
    // apart.
    SignerProcess second(ws.args_with_own_key(), second_log);
    EXPECT_EQ(second.startup_line(), "");
    EXPECT_NE(second.wait(), 0);
    EXPECT_NE(read_text_file(second_log).find("is taken by another signer"), std::string::npos)
        << read_text_file(second_log);
    // The first one keeps its socket and goes on serving.
    EXPECT_EQ(answer_of(round_trip(ws.socket, get_public_key))["result"], public_key_hex);
}

// Both find the stale socket dead; without the lock beside it, the later one
// would remove the socket the earlier one had just made.
TEST(Program, OfTwoStartedAtOnceOnAStaleSocketExactlyOneServes) {
    // The outcome depends on timing, so it is tried five times, each in a new workspace without
    // the locks and sockets of the round before.
    for (int round = 0; round < 5; ++round) {
        Workspace ws;
        make_dead_socket(ws.socket);
        const std::string logs[] = {ws.dir.file("a.txt"), ws.dir.file("b.txt")};
        // Neither start is waited for here, so the two run side by side; waiting for the first
        // would turn this into the plain case of a second signer beside a live one.
        SignerProcess a(ws.args(), logs[0], SignerProcess::Start::no_wait);
        SignerProcess b(ws.args_with_own_key(), logs[1], SignerProcess::Start::no_wait);
        const bool listening[] = {a.await_startup(), b.await_startup()};
        // Two equal values fail in both directions: two signers serving, or none because each gave
        // way to the other.
        ASSERT_NE(listening[0], listening[1]) << read_text_file(logs[0]) << read_text_file(logs[1]);
        // If b listens, the values are false and true: the refused one is a, and its message is
        // looked for in logs[0].
        SignerProcess& refused = listening[0] ? b : a;
        EXPECT_NE(refused.wait(), 0);
        EXPECT_NE(read_text_file(logs[listening[0] ? 1 : 0]).find("is taken by another signer"), std::string::npos)
            << read_text_file(logs[listening[0] ? 1 : 0]);
        EXPECT_EQ(answer_of(round_trip(ws.socket, get_public_key))["result"], public_key_hex);
    }
}

// Two signers on one key would share one payment log, each with the whole
// budget: the second one, on a socket of its own, does not start.
TEST(Program, OneKeyHasOneSigner) {
    Workspace ws;
    SignerProcess first(ws.args(), ws.log);
    ASSERT_TRUE(first.listening()) << read_text_file(ws.log);
    const std::string second_log = ws.dir.file("second.txt");
    const std::string second_socket = ws.dir.file("second.sock");
    // The socket path differs and the key path is the same, so only the claim on the key can keep
    // this one out.
    SignerProcess second({"--socket", second_socket, "--key-file", ws.key}, second_log);
    EXPECT_EQ(second.startup_line(), "");
    EXPECT_NE(second.wait(), 0);
    EXPECT_NE(read_text_file(second_log).find("another signer is running with the key " + ws.key), std::string::npos)
        << read_text_file(second_log);
    struct stat info {};
    // The refused signer must not leave a socket behind that leads nowhere.
    EXPECT_NE(::lstat(second_socket.c_str(), &info), 0);
    EXPECT_EQ(answer_of(round_trip(ws.socket, get_public_key))["result"], public_key_hex);
    // Once the first has stopped, the key is free again.
    EXPECT_EQ(first.stop(SIGTERM), 0);
    SignerProcess third({"--socket", second_socket, "--key-file", ws.key}, second_log);
    EXPECT_TRUE(third.listening()) << read_text_file(second_log);
}

// The second start shows that a lock file left lying there is not mistaken for a running signer:
// the file alone does not hold the lock.
TEST(Program, TheLockFileIsPrivateAndSurvivesTheSigner) {
    Workspace ws;
    {
        SignerProcess signer(ws.args(), ws.log);
        ASSERT_TRUE(signer.listening()) << read_text_file(ws.log);
        struct stat info {};
        ASSERT_EQ(::lstat((ws.socket + ".lock").c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(signer.stop(SIGTERM), 0);
    }
    // A new signer takes the lock its predecessor left.
    SignerProcess next(ws.args(), ws.log);
    EXPECT_TRUE(next.listening()) << read_text_file(ws.log);
}

TEST(Program, ALockFileThatIsALinkIsNotFollowed) {
    Workspace ws;
    const std::string target = ws.dir.file("target");
    std::ofstream(target) << "keep me";
    // The link has to be in place before the start, so that the signer meets it when it opens its
    // lock.
    ASSERT_EQ(::symlink(target.c_str(), (ws.socket + ".lock").c_str()), 0);
    SignerProcess signer(ws.args(), ws.log);
    EXPECT_FALSE(signer.listening());
    EXPECT_NE(signer.wait(), 0);
    EXPECT_NE(read_text_file(ws.log).find("lock file"), std::string::npos) << read_text_file(ws.log);
    // A signer that refused only after opening the link for writing could already have emptied the
    // target; the unchanged text rules that out.
    EXPECT_EQ(read_text_file(target), "keep me");
}

// A test process that dies mid-test takes its signer along: a survivor would
// keep the test runner's output pipe open and the runner waiting forever.
TEST(Program, DiesWithTheTestProcessThatStartedIt) {
    Workspace ws;
    // The pipe serves as a sign of life: its reading end reports the end only when every process
    // holding the writing end is gone, the signer included.
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    const pid_t test_process = ::fork();
    if (test_process == 0) {
        ::close(output[0]);
        ::dup2(output[1], STDERR_FILENO);  // the signer inherits it, as it inherits ctest's
        SignerProcess signer(ws.args());
        // Exit code 3 ends the child without a signal, which the check on its status below reports
        // as a signer that did not start. SIGKILL runs no destructors, so the signer object gets
        // no chance to stop its program.
        if (!signer.listening()) ::_exit(3);
        ::raise(SIGKILL);
    }
    ::close(output[1]);
    // The parent has to give up its own writing end first, or the end would never come. Text from
    // the signer is read and dropped until read gives 0. Each wait lasts at most 20 seconds; when
    // one runs out, closed stays false and the test fails instead of hanging.
    pollfd end{output[0], POLLIN, 0};
    char buffer[4096];
    bool closed = false;
    while (!closed && ::poll(&end, 1, 20000) == 1) closed = ::read(output[0], buffer, sizeof buffer) <= 0;
    ::close(output[0]);
    int status = 0;
    ::waitpid(test_process, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the signer did not start";
    EXPECT_TRUE(closed) << "the signer outlived the process that started it";
}

TEST(Program, GeneratePrintsTheNpubButNeverTheKey) {
    TempDir dir;
    // The folder "new" is not made here, so the program has to create it along with the key.
    const std::string key = dir.file("new/key");
    SignerProcess generate({"--generate", "--key-file", key}, dir.file("log"));
    const std::string output = generate.rest_of_output();
    EXPECT_EQ(generate.wait(), 0) << read_text_file(dir.file("log"));
    // Only the 64 hex digits are kept. With a line end attached, the searches below could miss a
    // key printed in the middle of a line.
    std::string key_hex = read_text_file(key).substr(0, 64);
    ASSERT_EQ(key_hex.size(), 64u);
    EXPECT_NE(output.find("npub1"), std::string::npos) << output;
    EXPECT_EQ(output.find(key_hex), std::string::npos);
    EXPECT_EQ(read_text_file(dir.file("log")).find(key_hex), std::string::npos);

    SignerProcess again({"--generate", "--key-file", key}, dir.file("log2"));
    EXPECT_NE(again.wait(), 0);
    EXPECT_NE(read_text_file(dir.file("log2")).find("already exists"), std::string::npos);
    // Refusing is not enough: the existing key must also be intact, since overwriting it would
    // lose the identity for good.
    EXPECT_EQ(read_text_file(key).substr(0, 64), key_hex);
}

}  // namespace
}  // namespace bantrel::signer
