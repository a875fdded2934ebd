// Which addresses the page may hand to the system's default handler.
#pragma once

#include <cstddef>
#include <regex>
#include <string_view>

namespace bantrel::desktop {

class OutsideLinkRule {
public:
    explicit OutsideLinkRule(std::string_view pattern)
        : pattern_(pattern.begin(), pattern.end(), std::regex::ECMAScript) {}

    // The pattern is anchored at the start and decided within its first few
    // characters, so only a bounded head of the address is matched:
    // std::regex recurses once per character and would exhaust the stack on a
    // long address.
    bool allows(std::string_view address) const {
        const std::string_view head = address.substr(0, kMatchedLength);
        return std::regex_search(head.begin(), head.end(), pattern_);
    }

private:
    static constexpr std::size_t kMatchedLength = 256;
    std::regex pattern_;
};

}  // namespace bantrel::desktop
