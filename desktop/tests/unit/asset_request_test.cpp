// Request addresses of the custom scheme: which entry answers and its type.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "assets/asset_request.hpp"

namespace bantrel::desktop {
const AssetTable& fixture_assets();  // generated from unit/fixture_assets
}

namespace {

using namespace bantrel::desktop;

// Has no trailing slash, so an address may equal it exactly or go on with any character; the cases
// below try both.
constexpr std::string_view kOrigin = "bantrel://app";

// Reads in binary mode, so the comparison is byte for byte. A file that can't be opened is
// recorded as a failure naming it, and an empty string is returned; ASSERT_TRUE can't be used
// here, because it needs a function returning void.
std::string fixture_file(const std::string& name) {
    std::ifstream in(std::string(FIXTURE_ASSETS_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Case {
    std::string address;
    std::string served_file;  // the fixture file whose bytes answer
    std::string content_type;
};

// GoogleTest finds this by argument-dependent lookup and shows the address as the parameter's
// value, where it would otherwise dump the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.address; }

class ServeAsset : public testing::TestWithParam<Case> {};

TEST_P(ServeAsset, AnswersWithTheNamedEntryOrTheStartPage) {
    const Case& c = GetParam();
    std::optional<AssetResponse> response = serve_asset(fixture_assets(), c.address, kOrigin);
    // Must be fatal: the next lines dereference the response.
    ASSERT_TRUE(response) << c.address;
    EXPECT_EQ(response->body, fixture_file(c.served_file)) << c.address;
    EXPECT_EQ(response->content_type, c.content_type) << c.address;
}

const std::string kNpub = "npub1sg6plzptd64u62a878hep2kev88swjh3tw00gjsfl8f237lmu63q0uf63m";

INSTANTIATE_TEST_SUITE_P(
    Addresses, ServeAsset,
    testing::Values(Case{"bantrel://app", "index.html", "text/html"}, Case{"bantrel://app/", "index.html", "text/html"},
                    Case{"bantrel://app/index.html", "index.html", "text/html"},
                    Case{"bantrel://app/assets/app.js", "assets/app.js", "text/javascript"},
                    Case{"bantrel://app/assets/app.css", "assets/app.css", "text/css"},
                    Case{"bantrel://app/logo.png", "logo.png", "image/png"},
                    // The signature decides before the ending does.
                    Case{"bantrel://app/picture.dat", "picture.dat", "image/png"},
                    Case{"bantrel://app/icon.svg", "icon.svg", "image/svg+xml"},
                    // In-app routes get the start page, typed by their own path.
                    Case{"bantrel://app/create", "index.html", "text/html"},
                    Case{"bantrel://app/u/" + kNpub, "index.html", "text/html"},
                    Case{"bantrel://app/b/naddr1qq/applications", "index.html", "text/html"},
                    Case{"bantrel://app/assets/app.js/", "assets/app.js", "text/javascript"},
                    Case{"bantrel://app/my%20notes.txt", "my notes.txt", "text/plain"},
                    Case{"bantrel://app/assets/app.js?v=2#top", "assets/app.js", "text/javascript"},
                    Case{"bantrel://app/create#/assets/app.js", "index.html", "text/html"},
                    Case{"bantrel://app/about", "about.html", "text/html"},
                    Case{"bantrel://app/docs", "docs/index.html", "text/html"},
                    Case{"bantrel://app/docs/", "docs/index.html", "text/html"},
                    Case{"bantrel://app/../index.html", "index.html", "text/html"},
                    // Another scheme or host has no path here: the start page.
                    Case{"https://example.com/assets/app.js", "index.html", "text/html"},
                    Case{"bantrel://apple/assets/app.js", "index.html", "text/html"},
                    Case{"bantrel://application", "index.html", "text/html"}));

TEST(ServeAssetFailures, AnEntryThatDoesNotUnpackFallsBackAndNoStartPageMeansNotFound) {
    const AssetTable& fixture = fixture_assets();
    const AssetEntry* index = nullptr;
    // Borrows the packed bytes of the real start page, so the tables below can hold one entry that
    // unpacks and one that is cut short.
    for (const AssetEntry& entry : fixture.entries())
        if (entry.key == "/index.html") index = &entry;
    ASSERT_NE(index, nullptr);

    static const unsigned char garbage[] = {0xde, 0xad, 0xbe, 0xef, 0x00, 0x11};
    // Half of a valid stream: it begins correctly and fails only when the data runs out, unlike
    // garbage, which is no packed file at all.
    const auto truncated = index->compressed.first(index->compressed.size() / 2);
    const AssetEntry with_start[] = {
        {"/index.html", index->compressed}, {"/broken.js", garbage}, {"/cut.js", truncated}};
    for (const char* address : {"bantrel://app/broken.js", "bantrel://app/cut.js"}) {
        auto response = serve_asset(AssetTable(with_start), address, kOrigin);
        ASSERT_TRUE(response) << address;
        EXPECT_EQ(response->body, fixture_file("index.html")) << address;
    }

    // Here the start page is the truncated entry, so the fallback fails as well and no response is
    // left to give. The first address fails on its own entry and then on the fallback; the second
    // asks for the start page directly.
    const AssetEntry without_start[] = {{"/broken.js", garbage}, {"/index.html", truncated}};
    EXPECT_FALSE(serve_asset(AssetTable(without_start), "bantrel://app/broken.js", kOrigin));
    EXPECT_FALSE(serve_asset(AssetTable(without_start), "bantrel://app/", kOrigin));
}

// Escapes are decoded to bytes before UTF-8 is checked, so the three escapes %E2%82%AC become one
// character, in either letter case. %C3 opens a two-byte sequence that never ends and gives one
// replacement character. %ED%A0%80 gives three, since no byte of it belongs to a valid sequence. A
// percent sign without two hex digits after it stays as written.
TEST(PercentDecode, DecodesEscapesAndReplacesWhatIsNotUtf8) {
    struct {
        std::string in, out;
    } cases[] = {
        {"/my%20notes", "/my notes"}, {"/%E2%82%AC", "/\u20ac"},
        {"/%e2%82%ac", "/\u20ac"},    {"/%FF", "/\ufffd"},
        {"/%C3", "/\ufffd"},          {"/%ED%A0%80", "/\ufffd\ufffd\ufffd"},  // an encoded surrogate
        {"/100%", "/100%"},           {"/%zz%4", "/%zz%4"},
    };
    for (const auto& c : cases) EXPECT_EQ(percent_decode_lossy(c.in), c.out) << c.in;
}

}  // namespace
