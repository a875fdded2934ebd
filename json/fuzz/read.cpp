// The linear reader against nlohmann's own reader on the same text: both
// accept the same texts (within the nesting bound and holding no NUL byte,
// where nlohmann's lexer stops reading) and build equal values.
#include <bantrel/json/read.hpp>
#include <bantrel/testing/fuzz.hpp>

using bantrel::json::Json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = bantrel::fuzz::text_of(data, size);
    const bantrel::json::ReadLimits limits{.max_depth = 16};
    std::size_t names = 0;
    auto ours = bantrel::json::read(text, limits, [&](std::size_t depth, const std::string&, bool) {
        bantrel::fuzz::check(depth >= 1 && depth <= limits.max_depth, "a name's depth is within the bound");
        ++names;
    });
    const bool holds_nul = text.find('\0') != std::string_view::npos;
    if (holds_nul) {
        bantrel::fuzz::check(!ours && ours.error() == bantrel::json::nul_byte_message(),
                             "a text holding a NUL byte is refused as such");
        return 0;
    }
    const Json theirs = Json::parse(text.begin(), text.end(), nullptr, false);
    if (ours) {
        bantrel::fuzz::check(!theirs.is_discarded(), "nlohmann accepts what we accept");
        bantrel::fuzz::check(*ours == theirs, "both readers build the same value");
        bantrel::fuzz::check(*bantrel::json::read(ours->dump(), limits) == *ours, "a written value reads back");
    } else if (ours.error() != bantrel::json::too_deep_message(limits.max_depth)) {
        bantrel::fuzz::check(theirs.is_discarded(), "nlohmann refuses what we refuse");
    }
    return 0;
}
