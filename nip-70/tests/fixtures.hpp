// Sample records for the signer-client tests.
#pragma once

#include <nip70/client.hpp>

#include <string>

namespace bantrel::nip70::testing {

// Public BOLT11 example: a donation invoice with a payment secret.
inline const std::string sample_invoice =
    "lnbc1pvjluezsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygspp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfq"
    "ypqdpl2pkx2ctnv5sxxmmwwd5kgetjypeh2ursdae8g6twvus8g6rfwvs8qun0dfjkxaq9qrsgq357wnc5r2ueh7ck6q93dj32dlqnls087fxdwk8qakdy"
    "afkq3yap9us6v52vjjsrvywa6rt52cm9r9zqt8r2t7mlcwspyetp5h2tztugp9lfyql";

// x of the secp256k1 generator: a valid x-only key.
inline const std::string generator_x = "79be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798";
// 64 hex digits that name no point on the curve.
inline const std::string not_on_curve = "eefdea4cdb677750a420fee807eacf21eb9898ae79b9768766e4faa04a2d4a34";

inline UnsignedNostrEvent sample_unsigned_event() {
    return {std::string(64, 'a'), generator_x, 1700000000, 30050, {{"d", "x"}, {"title", "T \"q\""}}, "line\nnext é"};
}

inline PayInvoiceRequest sample_payment() { return *PayInvoiceRequest::deserialize_from_string(R"({"invoice":")" + sample_invoice + "\"}"); }

}  // namespace bantrel::nip70::testing
