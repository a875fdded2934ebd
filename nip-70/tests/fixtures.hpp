// Sample records for the signer-client tests.
#pragma once

#include <nip70/client.hpp>

#include <bantrel/testing/known_values.hpp>

#include <string>

namespace bantrel::test {

// The id is filler, not a computed hash; the quotes, line break and accented letter exercise text
// escaping.
inline nip70::UnsignedNostrEvent sample_unsigned_event() {
    return {std::string(64, 'a'), generator_x, 1700000000, 30050, {{"d", "x"}, {"title", "T \"q\""}}, "line\nnext é"};
}

// donation_invoice must parse, since the result is dereferenced directly.
inline nip70::PayInvoiceRequest sample_payment() {
    return *nip70::PayInvoiceRequest::deserialize_from_string(R"({"invoice":")" + donation_invoice + "\"}");
}

}  // namespace bantrel::test
