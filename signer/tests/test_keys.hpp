// Keys and invoices with publicly known values (BIP-340 and BOLT11 test
// vectors), so that answers can be checked against outside figures.
#pragma once

namespace bantrel::signer::test {

// BIP-340 test vector 0: secret key 3 and its x-only public key.
inline constexpr const char* secret_key_hex =
    "0000000000000000000000000000000000000000000000000000000000000003";
inline constexpr const char* public_key_hex =
    "f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9";
// BIP-340 test vector 1's public key: someone else.
inline constexpr const char* other_public_key_hex =
    "dff1d77f2a671c5f36183726db2341be58feae1da2deced843240f7b502ba659";

// BOLT11 example "coffee beans" (25 mBTC, payment secret, features 9/15/99).
inline constexpr const char* valid_invoice =
    "lnbc25m1pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdq5vdhkven9v5sxyetpdee"
    "ssp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygs9q5sqqqqqqqqqqqqqqqpqsq67gye39hfg3zd"
    "8rgc80k32tvy9xk2xunwm5lzexnvpx6fd77en8qaq424dxgt56cag2dpt359k3ssyhetktkpqh24jqnjyw6uqd08sgp"
    "tq44qu";
// BOLT11 invalid example: the checksum does not match.
inline constexpr const char* bad_checksum_invoice =
    "lnbc2500u1pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdpquwpc4curk03c9wlrs"
    "we78q4eyqc7d8d0xqzpuyk0sg5g70me25alkluzd2x62aysf2pyy8edtjeevuv4p2d5p76r4zkmneet7uvyakky2zr4c"
    "usd45tftc9c5fh0nnqpnl2jfll544esqchsrnt";

}  // namespace bantrel::signer::test
