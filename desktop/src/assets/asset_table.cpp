/*
 * Finds an entry by its key and feeds its whole compressed span to a streaming decoder, which
 * fills a fixed buffer round by round until the stream ends. Output gathered before a failure is
 * dropped, so a caller gets a full asset or nothing.
 */
#include "assets/asset_table.hpp"

#include <brotli/decode.h>

#include <memory>

namespace bantrel::desktop {

namespace {
struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
}  // namespace

std::optional<std::string> brotli_decompress(std::span<const unsigned char> compressed) {
    std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) return std::nullopt;

    std::string out;
    const uint8_t* next_in = compressed.data();
    size_t available_in = compressed.size();
    char buffer[64 * 1024];
    for (;;) {
        // Each round writes from the front of the buffer again, while next_in and available_in
        // carry over, so the input goes on where it stopped.
        auto* next_out = reinterpret_cast<uint8_t*>(buffer);
        size_t available_out = sizeof buffer;
        BrotliDecoderResult result =
            BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        out.append(buffer, sizeof buffer - available_out);
        switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                // Trailing bytes after the stream mean it was not one stream.
                if (available_in != 0) return std::nullopt;
                return out;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT: continue;
            // The whole input was handed over at the start, so a call for more can never be met.
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // truncated
            case BROTLI_DECODER_RESULT_ERROR: return std::nullopt;
        }
    }
}

// The first entry with the key decides, even when its bytes do not unpack.
std::optional<std::string> AssetTable::get(std::string_view key) const {
    for (const AssetEntry& entry : entries_)
        if (entry.key == key) return brotli_decompress(entry.compressed);
    return std::nullopt;
}

}  // namespace bantrel::desktop
