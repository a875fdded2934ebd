// A fresh directory under /tmp for one test or bench, removed with its
// contents at the end, and reading back what was written there.
#pragma once

#include <string>
#include <string_view>

namespace bantrel::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The path of `name` inside the directory (short enough for a socket).
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

// The whole file; empty when it cannot be read.
std::string read_text_file(const std::string& path);

}  // namespace bantrel::test
