// Request addresses of the custom scheme: every address finds a key, in
// UTF-8 and starting with "/", and is answered (the start page is always
// there) with a content type.
#include "assets/asset_request.hpp"

#include <bantrel/testing/fuzz.hpp>
#include <bantrel/utf8.hpp>

#include <brotli/encode.h>

#include <array>
#include <string>
#include <vector>

namespace {

namespace desktop = bantrel::desktop;
using bantrel::fuzz::check;

constexpr std::string_view origin = "bantrel://app";

std::vector<unsigned char> compressed(std::string_view bytes) {
    std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(bytes.size()));
    std::size_t size = out.size();
    BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                          reinterpret_cast<const std::uint8_t*>(bytes.data()), &size, out.data());
    out.resize(size);
    return out;
}

// A small table like the web client's, with one entry that does not unpack.
struct Table {
    std::vector<unsigned char> index = compressed("<!doctype html><title>start</title>");
    std::vector<unsigned char> script = compressed("export const x = 1;");
    std::vector<unsigned char> png = compressed(std::string("\x89PNG\r\n\x1a\n", 8) + "rest");
    std::vector<unsigned char> docs = compressed("<p>docs</p>");
    std::vector<unsigned char> broken = {0xff, 0x00, 0x13};
    std::array<desktop::AssetEntry, 6> entries = {{
        {"/index.html", index},
        {"/assets/app.js", script},
        {"/logo.png", png},
        {"/docs/index.html", docs},
        {"/my notes.txt", docs},
        {"/broken.js", broken},
    }};
    desktop::AssetTable table{entries};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Table assets;
    const auto address = bantrel::fuzz::text_of(data, size);
    const std::string key = desktop::requested_key(address, origin);
    check(!key.empty() && key.front() == '/', "a key starts with /");
    check(bantrel::is_valid_utf8(key), "a key is UTF-8");
    check(bantrel::is_valid_utf8(desktop::percent_decode_lossy(address)), "decoding gives UTF-8");
    const auto response = desktop::serve_asset(assets.table, address, origin);
    check(response.has_value(), "every address is answered while the start page is there");
    check(!response->content_type.empty(), "every answer has a content type");
    return 0;
}
