// What the tests of the real program share: a folder with a key file and
// room for the socket and the program's log, and reading its answers.
#pragma once

#include <bantrel/testing/known_values.hpp>
#include <bantrel/testing/signer_process.hpp>
#include <bantrel/testing/temp_dir.hpp>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace bantrel::signer::test_support {

using namespace bantrel::test;
using Json = nlohmann::ordered_json;

inline const std::string get_public_key = R"({"jsonrpc":"2.0","method":"getPublicKey","id":null})";

// A directory with a key file and room for the socket and the program's log.
struct Workspace {
    TempDir dir;
    std::string socket = dir.file("signer.sock");
    std::string key = dir.file("key");
    std::string log = dir.file("stderr.txt");

    Workspace() { write_key_file(key, secret_key_hex); }
    std::vector<std::string> args(std::vector<std::string> extra = {}) const {
        std::vector<std::string> all{"--socket", socket, "--key-file", key};
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    }
    // The same socket with a copy of the key in a folder of its own: a second
    // signer that only the socket's lock keeps out.
    std::vector<std::string> args_with_own_key() const {
        const std::string folder = dir.file("own");
        ::mkdir(folder.c_str(), 0700);
        write_key_file(folder + "/key", secret_key_hex);
        return {"--socket", socket, "--key-file", folder + "/key"};
    }
};

inline Json answer_of(const std::optional<std::string>& text) {
    EXPECT_TRUE(text) << "the exchange failed";
    if (!text) return Json::object();
    Json answer = Json::parse(*text, nullptr, false);
    EXPECT_FALSE(answer.is_discarded()) << "not JSON: " << *text;
    return answer.is_discarded() ? Json::object() : answer;
}

}  // namespace bantrel::signer::test_support
