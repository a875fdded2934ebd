// NIP-47 connection URIs: whatever reads is written in the stored form and
// reads back as the same connection.
#include <bantrel/nwc/connection_uri.hpp>
#include <bantrel/testing/fuzz.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace nwc = bantrel::nwc;
    using bantrel::fuzz::check;
    auto connection = nwc::parse_connection_uri(bantrel::fuzz::text_of(data, size));
    if (!connection) {
        check(!connection.error().empty(), "a refusal says why");
        return 0;
    }
    check(!connection->relays.empty(), "a connection names a relay");
    auto again = nwc::parse_connection_uri(nwc::connection_uri(*connection));
    check(again.has_value(), "the stored form reads");
    check(again->wallet == connection->wallet && again->relays == connection->relays &&
              again->secret.secret_bytes() == connection->secret.secret_bytes(),
          "the stored form reads as the same connection");
    return 0;
}
