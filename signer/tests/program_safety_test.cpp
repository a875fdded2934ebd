// The real program's guards for its secrets: no core dump, no secret echoed,
// a key folder others cannot write in, and a socket a flood cannot block.
#include "program_workspace.hpp"

#include <bantrel/testing/sockets.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bantrel::signer {
namespace {

using namespace test_support;

// Files of the folder whose name holds "core" (the kernel's core_pattern
// here is "core" or "core.<pid>" in the process's folder).
std::vector<std::string> core_files_in(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find("core") != std::string::npos) found.push_back(name);
    }
    return found;
}

std::string proc_limits_line(pid_t pid, const std::string& field) {
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(limits, line))
        if (line.starts_with(field)) return line;
    return "";
}

// Started as under `ulimit -c unlimited` and crashed with SIGSEGV, the
// signer leaves no core. A program without the guard, started the same way,
// shows that this system writes cores at all; where it does not, the test
// falls back to the limits the signer set on itself.
TEST(ProgramSafety, ACrashLeavesNoCoreHoldingTheKey) {
    Workspace ws;
    const std::string cores = ws.dir.file("cores");
    ASSERT_EQ(::mkdir(cores.c_str(), 0700), 0);
    rlimit core{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
    if (core.rlim_max == 0) GTEST_SKIP() << "no core dumps may be allowed here (hard RLIMIT_CORE 0)";
    const SignerLaunch launch{.input = std::nullopt, .working_directory = cores, .core_dumps = true};

    // A sanitizer build catches SIGSEGV itself and reports it: it is told to
    // leave the signal to the system, as a plain build does.
    const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
    const std::string saved = sanitizer_options ? sanitizer_options : "";
    ::setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "handle_segv=0").c_str(), 1);
    SignerProcess signer(ws.args(), ws.log, SignerProcess::Start::wait, launch);
    if (sanitizer_options) {
        ::setenv("ASAN_OPTIONS", saved.c_str(), 1);
    } else {
        ::unsetenv("ASAN_OPTIONS");
    }
    ASSERT_TRUE(signer.listening()) << read_text_file(ws.log);
    const std::string limit = proc_limits_line(signer.pid(), "Max core file size");
    EXPECT_NE(limit.find(" 0 "), std::string::npos) << "the signer kept core dumps on: " << limit;
    EXPECT_EQ(signer.stop(SIGSEGV), -SIGSEGV);
    EXPECT_FALSE(signer.dumped_core());
    EXPECT_EQ(core_files_in(cores), std::vector<std::string>{});

    // The control: the same launch of a program that does not turn dumps
    // off (the signer's --help path runs after the guard, so `sleep`).
    const bool system_writes_cores = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::chdir(cores.c_str()) != 0) ::_exit(127);
            rlimit all{core.rlim_max, core.rlim_max};
            ::setrlimit(RLIMIT_CORE, &all);
            ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::usleep(100'000);
        ::kill(child, SIGSEGV);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WCOREDUMP(status);
    }();
    std::cout << "[ note ] this system " << (system_writes_cores ? "writes" : "does not write")
              << " core dumps of a program that allows them" << std::endl;
    // Where cores go to files in the crashed program's folder, the control's
    // shows there: the signer's would have too.
    const std::string pattern = read_text_file("/proc/sys/kernel/core_pattern");
    if (system_writes_cores && !pattern.starts_with("|") && !pattern.starts_with("/")) {
        EXPECT_FALSE(core_files_in(cores).empty());
    }
}

// A secret given as an argument, where it does not belong, is not printed
// back in any output.
TEST(ProgramSafety, ASecretGivenAsAnArgumentIsNeverEchoed) {
    Workspace ws;
    const std::string wallet_secret = "71a8c14c1407c113601079c4302dab36460f0ccd0ad506f1f2dc73b5100e4f3c";
    const std::string uri =
        "nostr+walletconnect://b889ff5b1513b641e2a139f661a661364979c5beee91842f8f0ef42ab558e9d4"
        "?relay=wss%3A%2F%2Frelay.example&secret=" +
        wallet_secret;
    const std::vector<std::vector<std::string>> commands = {
        {"--connect-wallet", uri},
        {"--key-file", ws.key, "--connect-wallet", uri},
        {"--import", "nsec1qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqps52s3re"},
        {"--relay", uri},
        {wallet_secret},
    };
    for (const auto& args : commands) {
        SignerProcess run(args, ws.log);
        const std::string output = run.rest_of_output();
        EXPECT_EQ(run.wait(), 2) << args.back();
        const std::string log = read_text_file(ws.log);
        for (const std::string& secret : {wallet_secret, std::string("qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqps52s3re")}) {
            EXPECT_EQ(output.find(secret), std::string::npos) << output;
            EXPECT_EQ(log.find(secret), std::string::npos) << log;
        }
        EXPECT_NE(log.find("not shown"), std::string::npos) << log;
    }
}

struct FolderCase {
    const char* name;
    mode_t mode;
    const char* refusal;  // null: the program starts
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class KeyFolder : public testing::TestWithParam<FolderCase> {};

// The folder holds the key, the wallet and the payment log: one that others
// may write in is refused, whatever the mode asked for.
TEST_P(KeyFolder, IsClosedToWritingByOthers) {
    Workspace ws;
    ASSERT_EQ(::chmod(ws.dir.path().c_str(), GetParam().mode), 0);
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{}, {"--show-npub"}, {"--disconnect-wallet"}}) {
        SignerProcess signer(ws.args(mode), ws.log);
        if (GetParam().refusal == nullptr) {
            if (mode.empty()) {
                EXPECT_TRUE(signer.listening()) << read_text_file(ws.log);
            }
            continue;
        }
        EXPECT_FALSE(signer.listening());
        EXPECT_EQ(signer.wait(), 1);
        EXPECT_NE(read_text_file(ws.log).find(GetParam().refusal), std::string::npos) << read_text_file(ws.log);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, KeyFolder,
    testing::Values(FolderCase{"Private", 0700, nullptr}, FolderCase{"ReadableByAll", 0755, nullptr},
                    FolderCase{"WritableByGroup", 0770,
                               "may be written by group or others (mode 0770); they could replace the key or "
                               "empty the payment log and so reset the budget: not starting; run: chmod 700"},
                    FolderCase{"WritableByOthers", 0703, "may be written by group or others (mode 0703)"},
                    FolderCase{"Sticky", 01777, "may be written by group or others (mode 1777)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramSafety, AKeyFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    Workspace ws;
    ASSERT_EQ(::chown(ws.dir.path().c_str(), 65534, 65534), 0);
    SignerProcess signer(ws.args(), ws.log);
    EXPECT_FALSE(signer.listening());
    EXPECT_EQ(signer.wait(), 1);
    EXPECT_NE(read_text_file(ws.log).find("belongs to user id 65534"), std::string::npos) << read_text_file(ws.log);
}

std::size_t open_descriptors_of(pid_t pid) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        ++count;
    return count;
}

// More idle connections than a user service may open files (1,024 by
// default): the signer holds at most its cap of them, and a real request is
// still answered.
TEST(ProgramSafety, AFloodOfIdleConnectionsDoesNotKeepARequestOut) {
    constexpr std::size_t flood = 1100;
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    if (files.rlim_cur < flood + 100) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, flood + 100);
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur < flood + 100) GTEST_SKIP() << "this process may not open " << flood + 100 << " files";

    Workspace ws;
    SignerProcess signer(ws.args(), ws.log);
    ASSERT_TRUE(signer.listening()) << read_text_file(ws.log);
    std::vector<std::unique_ptr<Client>> idle;
    for (std::size_t i = 0; i < flood; ++i) {
        idle.push_back(std::make_unique<Client>(ws.socket));
        ASSERT_TRUE(idle.back()->connected()) << i;
        // Half a request: the connection stays open, waiting.
        ASSERT_TRUE(idle.back()->send(R"({"jsonrpc":"2.0",)"));
    }
    const auto asked = std::chrono::steady_clock::now();
    const Json answer = answer_of(round_trip(ws.socket, get_public_key));
    const auto took = std::chrono::steady_clock::now() - asked;
    EXPECT_EQ(answer["result"], public_key_hex) << answer.dump();
    std::cout << "[ figure ] getPublicKey after " << flood << " idle connections answered in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms" << std::endl;
    // The cap (64) and the signer's own files (standard streams, the
    // listening socket, two locks, the loop's descriptors).
    EXPECT_LE(open_descriptors_of(signer.pid()), 64u + 16u);
    EXPECT_NE(read_text_file(ws.log).find("64 connections are open"), std::string::npos) << read_text_file(ws.log);
}

}  // namespace
}  // namespace bantrel::signer
