// Bringing an existing key to the real program: --import reads it from
// standard input (an ncryptsec's password on the line after it), writes the
// key file as --generate does, never over an existing one; --show-npub.
#include "program_workspace.hpp"

#include <gtest/gtest.h>

#include <string>

#include <csignal>

#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bantrel::signer {
namespace {

using namespace test_support;

// NIP-49's test vector (password "nostr") and its key; that key's nsec and npub.
const std::string vector_ncryptsec =
    "ncryptsec1qgg9947rlpvqu76pj5ecreduf9jxhselq2nae2kghhvd5g7dgjtcxfqtd67p9m0w57lspw8gsq6yphnm8623nsl8xn9j4jdzz84zm"
    "3frztj3z7s35vpzmqf6ksu8r89qk5z2zxfmu5gv8th8wclt0h4p";
// The key file holds this spelling followed by a line end, whichever form was imported.
const std::string vector_key = "3501454135014541350145413501453fefb02227e449e57cf4d3a3ce05378683";
const std::string vector_nsec = "nsec1x5q52sf4q9z5zdgpg4qn2q298lhmqg38u3y72l856w3uupfhs6ps7q0j4y";

// What one finished run leaves behind: its exit status, the output read from it, and the whole log
// file.
struct ImportRun {
    int status;
    std::string output;
    std::string log;
};

// The order matters. Output is read to its end before waiting, so the program cannot block on a
// full pipe while the test waits for it to exit. The log is read after the exit, when nothing more
// will be written to it.
ImportRun import(const std::string& key_path, const std::string& input, const std::string& log_path) {
    SignerProcess run({"--import", "--key-file", key_path}, log_path, SignerProcess::Start::no_wait,
                      SignerLaunch{.input = input});
    std::string output = run.rest_of_output();
    const int status = run.wait();
    return {status, std::move(output), read_text_file(log_path)};
}

// The result includes the line end that the program prints. The status is checked with EXPECT,
// since ASSERT can be used only in functions that return void.
std::string npub_of_key_file(const std::string& key_path, const std::string& log_path) {
    SignerProcess show({"--show-npub", "--key-file", key_path}, log_path, SignerProcess::Start::no_wait);
    std::string output = show.rest_of_output();
    EXPECT_EQ(show.wait(), 0) << read_text_file(log_path);
    return output;
}

struct ImportCase {
    const char* name;
    std::string input;
    std::string key_hex;
};

void PrintTo(const ImportCase& c, std::ostream* out) { *out << c.name; }

class Import : public testing::TestWithParam<ImportCase> {};

TEST_P(Import, WritesThePrivateKeyFileAndPrintsItsNpub) {
    TempDir dir;
    // The directory "new" does not exist yet, so the import has to create it as well, and with
    // private permissions.
    const std::string key = dir.file("new/key");
    const ImportRun run = import(key, GetParam().input, dir.file("log"));
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(read_text_file(key), GetParam().key_hex + "\n");
    struct stat info {};
    ASSERT_EQ(::stat(key.c_str(), &info), 0);
    // The mask 07777 drops the file type and keeps the permission bits with setuid, setgid and
    // sticky. The comparison is exact, so a mode such as 0640 or 0644 fails.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(dir.file("new").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    // The npub printed is the key's, as --show-npub reads it back.
    const std::string npub = npub_of_key_file(key, dir.file("log2"));
    ASSERT_TRUE(npub.starts_with("npub1")) << npub;
    // No line end is added after npub because npub_of_key_file already returned one. Comparing the
    // whole output also rules out extra lines.
    EXPECT_EQ(run.output, "created " + key + "\n" + npub);
    // Neither stream may hold the key as hex or as an nsec, nor the password "nostr". The nsec is
    // searched for without its first five characters, so the plain word "nsec1" in a message would
    // be allowed.
    for (const std::string& text : {run.output, run.log}) {
        EXPECT_EQ(text.find(GetParam().key_hex), std::string::npos) << text;
        EXPECT_EQ(text.find("nostr"), std::string::npos) << text;
        EXPECT_EQ(text.find(vector_nsec.substr(5)), std::string::npos) << text;
    }
}

// A last line that ends with the input instead of a line end still counts, for a password as for a
// key. "\r\n" after the key is taken as one line end, so the "\r" spoils neither the key nor the
// password.
INSTANTIATE_TEST_SUITE_P(Spellings, Import,
                         testing::Values(ImportCase{"Ncryptsec", vector_ncryptsec + "\nnostr\n", vector_key},
                                         ImportCase{"NcryptsecWithoutLastLineEnd", vector_ncryptsec + "\r\nnostr",
                                                    vector_key},
                                         ImportCase{"Nsec", vector_nsec + "\n", vector_key},
                                         ImportCase{"Hex", test::secret_key_hex, test::secret_key_hex}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedImport {
    const char* name;
    std::string input;
    const char* error_part;
};

void PrintTo(const RefusedImport& c, std::ostream* out) { *out << c.name; }

class ImportRefuses : public testing::TestWithParam<RefusedImport> {};

TEST_P(ImportRefuses, AndWritesNothing) {
    TempDir dir;
    const std::string key = dir.file("key");
    const ImportRun run = import(key, GetParam().input, dir.file("log"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.log.find(GetParam().error_part), std::string::npos) << run.log;
    // Standard output stays empty on failure, so a script reading the npub from it gets nothing
    // instead of an error text.
    EXPECT_EQ(run.output, "");
    struct stat info {};
    // lstat does not follow links, so even a dangling link left at the path would be noticed.
    EXPECT_NE(::lstat(key.c_str(), &info), 0) << "a key file was written";
}

// A key line with nothing after it is a missing password, not an empty one. The password keeps its
// trailing space, unlike a key, whose surrounding blanks are dropped, so "nostr " does not open
// the vector. The 5000 characters of LongLine exceed the limit of 4096 for one line.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ImportRefuses,
    testing::Values(RefusedImport{"Nothing", "", "no key imported: standard input ended before the line"},
                    RefusedImport{"Npub", "npub1qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqpscums9v\n",
                                  "no key imported: not a key"},
                    RefusedImport{"NcryptsecWithoutPassword", vector_ncryptsec + "\n",
                                  "no key imported: the password of the ncryptsec: standard input ended"},
                    RefusedImport{"WrongPassword", vector_ncryptsec + "\nNostr\n",
                                  "no key imported: the password does not open this ncryptsec"},
                    RefusedImport{"PasswordWithTrailingSpace", vector_ncryptsec + "\nnostr \n",
                                  "the password does not open"},
                    RefusedImport{"NsecOfZero", "nsec1qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqwkhnav\n",
                                  "no key imported: not a valid nsec"},
                    RefusedImport{"LongLine", std::string(5000, 'a') + "\n", "longer than 4096 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// The workspace already has a key file holding secret_key_hex. The imported key is a different
// one, so an overwrite would show in the content.
TEST(Import, NeverOverwritesAKey) {
    Workspace ws;
    const ImportRun run = import(ws.key, vector_nsec + "\n", ws.log);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.log.find(ws.key + " already exists; it is not overwritten"), std::string::npos) << run.log;
    EXPECT_EQ(read_text_file(ws.key), test::secret_key_hex + "\n");
    // Nor through a link left where the key goes.
    TempDir dir;
    // The target is not created, so the link dangles. A check that follows links would find no
    // file there, and creating the file through the link would put the key at the target.
    const std::string target = dir.file("target");
    ASSERT_EQ(::symlink(target.c_str(), dir.file("key").c_str()), 0);
    EXPECT_EQ(import(dir.file("key"), vector_nsec + "\n", dir.file("log")).status, 1);
    struct stat info {};
    EXPECT_NE(::lstat(target.c_str(), &info), 0);
}

// What the program writes to a terminal until `expected` shows (or it ends,
// or ten seconds pass): the transcript so far.
std::string read_terminal_until(int terminal, std::string& transcript, const std::string& expected) {
    char buffer[1024];
    // The search covers the whole transcript, so text that came with an earlier read is found at
    // once and text split over two reads is still matched.
    while (transcript.find(expected) == std::string::npos) {
        pollfd ready{terminal, POLLIN, 0};
        // poll gives 0 on a timeout and -1 on an error; both end the loop and leave it to the
        // caller to check the transcript. The ten seconds start again with each read, so they
        // limit silence and not the total time.
        if (::poll(&ready, 1, 10'000) != 1) break;
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the program has ended
        transcript.append(buffer, static_cast<std::size_t>(n));
    }
    return transcript;
}

// Typed on a terminal, neither the key nor the password shows: each is
// asked for, and typed only once echo is off.
TEST(Import, OnATerminalAsksForKeyAndPasswordWithoutEcho) {
    TempDir dir;
    const std::string key = dir.file("key");
    int terminal = -1;
    // Taken before the fork, so the child can compare it with its parent afterwards.
    const pid_t parent = ::getpid();
    // The child gets a new terminal as its standard input, output and error; the test types and
    // reads at the other end.
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the test process died before prctl took effect, no signal would come. The child then
        // has another parent and leaves by itself.
        if (::getppid() != parent) ::_exit(127);
        ::execl(test::signer_program(), "bantrel-signer", "--import", "--key-file", key.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string transcript;
    // Typing must wait for the prompt. Sent earlier, the key could be echoed by the terminal while
    // echo is still on, and the check below would fail.
    read_terminal_until(terminal, transcript, "(nsec1..., ncryptsec1... or 64 hex digits; not shown): ");
    ASSERT_NE(transcript.find("Your key"), std::string::npos) << transcript;
    const std::string typed_key = vector_ncryptsec + "\n";
    ASSERT_EQ(::write(terminal, typed_key.data(), typed_key.size()), static_cast<ssize_t>(typed_key.size()));
    read_terminal_until(terminal, transcript, "password (not shown): ");
    ASSERT_NE(transcript.find("The ncryptsec's password"), std::string::npos) << transcript;
    ASSERT_EQ(::write(terminal, "nostr\n", 6), 6);
    read_terminal_until(terminal, transcript, "\nnpub1");
    // This text is not expected to appear. Waiting for it reads whatever is left until the program
    // closes the terminal, which completes the transcript before waitpid.
    read_terminal_until(terminal, transcript, "<the end>");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << transcript;
    EXPECT_EQ(read_text_file(key), vector_key + "\n");
    EXPECT_NE(transcript.find("created " + key), std::string::npos) << transcript;
    // Twenty characters are ten of prefix and ten of payload. The prompt itself contains
    // "ncryptsec1", so the prefix alone would match it.
    EXPECT_EQ(transcript.find(vector_ncryptsec.substr(0, 20)), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("nostr"), std::string::npos) << transcript;
}

// The whole output is compared, line end included, so anything printed besides the npub fails the
// test. A missing key file must give a failing status and a reason in the log.
TEST(ShowNpub, PrintsTheNpubOfTheKeyFileOnly) {
    Workspace ws;
    // BIP-340's secret key 3, whose x-only public key is known.
    EXPECT_EQ(npub_of_key_file(ws.key, ws.log), "npub1lycg5qvjtrp3qjf5f7zl382j9x6nrjz9sdhenvyxq8c3808qxmus6gq266\n");
    SignerProcess missing({"--show-npub", "--key-file", ws.dir.file("none")}, ws.log);
    EXPECT_NE(missing.wait(), 0);
    EXPECT_NE(read_text_file(ws.log).find("cannot open"), std::string::npos) << read_text_file(ws.log);
}

}  // namespace
}  // namespace bantrel::signer
