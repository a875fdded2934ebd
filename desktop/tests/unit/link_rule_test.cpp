// The outside-link pattern: what the page may hand to the system's handler.
#include <gtest/gtest.h>

#include <string>

#include "app/config.hpp"
#include "window/link_rule.hpp"

namespace {

using bantrel::desktop::kShellConfig;
using bantrel::desktop::OutsideLinkRule;

TEST(OutsideLinkRule, AcceptsWebMailAndPhoneAddressesOnly) {
    const OutsideLinkRule rule(kShellConfig.outside_link_pattern);
    struct {
        const char* address;
        bool allowed;
    } cases[] = {
        {"https://github.com/bantrel", true},
        {"http://example.com", true},
        {"https://www.markdownguide.org/basic-syntax/", true},
        {"mailto:alice@example.com", true},
        {"tel:+15551234", false},  // "\w" must follow the colon
        {"tel:5551234", true},
        {"https://", false},
        {"https://x", false},  // nothing after the first word character
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"bantrel://app/create", false},
        {"ftp://example.com/file", false},
        {" https://example.com", false},
        {"HTTPS://EXAMPLE.COM", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(rule.allows(c.address), c.allowed) << c.address;
}

// A page link can be as long as the page makes it; checking it must not
// exhaust the stack.
TEST(OutsideLinkRule, DecidesVeryLongAddressesByTheirStart) {
    const OutsideLinkRule rule(kShellConfig.outside_link_pattern);
    const std::string tail(1'000'000, 'a');
    EXPECT_TRUE(rule.allows("https://example.com/" + tail));
    EXPECT_TRUE(rule.allows("https://" + tail));
    EXPECT_FALSE(rule.allows("file:///" + tail));
    EXPECT_FALSE(rule.allows("https://-" + tail));
}

}  // namespace
