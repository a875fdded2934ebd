/*
 * Makes a uniquely named directory for a test, removes it at the end, and reads files back whole.
 */
#include <bantrel/testing/temp_dir.hpp>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bantrel::test {

TempDir::TempDir() {
    std::string pattern = "/tmp/bantrel-test-XXXXXX";
    // mkdtemp fills in the X's in place, so pattern then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string read_text_file(const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

}  // namespace bantrel::test
