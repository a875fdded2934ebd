// Which addresses the page may hand to the system's default handler.
#pragma once

#include <regex>
#include <string_view>

namespace bantrel::desktop {

class OutsideLinkRule {
public:
    explicit OutsideLinkRule(std::string_view pattern)
        : pattern_(pattern.begin(), pattern.end(), std::regex::ECMAScript) {}

    bool allows(std::string_view address) const {
        return std::regex_search(address.begin(), address.end(), pattern_);
    }

private:
    std::regex pattern_;
};

}  // namespace bantrel::desktop
