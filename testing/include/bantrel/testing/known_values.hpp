// Keys and invoices with publicly known values (BIP-340 and BOLT11 test
// vectors), so that answers can be checked against outside figures.
#pragma once

#include <string>

namespace bantrel::test {

// BIP-340 test vector 0: secret key 3 and its x-only public key.
inline const std::string secret_key_hex = "0000000000000000000000000000000000000000000000000000000000000003";
inline const std::string public_key_hex = "f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9";
// BIP-340 test vector 1's public key: someone else.
inline const std::string other_public_key_hex = "dff1d77f2a671c5f36183726db2341be58feae1da2deced843240f7b502ba659";
// x of the secp256k1 generator: a valid x-only key.
inline const std::string generator_x = "79be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798";
// 64 hex digits that name no point on the curve.
inline const std::string not_on_curve = "eefdea4cdb677750a420fee807eacf21eb9898ae79b9768766e4faa04a2d4a34";

// BOLT11 example "coffee beans" (25 mBTC, payment secret, features 9/15/99).
inline const std::string coffee_invoice =
    "lnbc25m1pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdq5vdhkven9v5sxyetpdee"
    "ssp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygs9q5sqqqqqqqqqqqqqqqpqsq67gye39hfg3zd"
    "8rgc80k32tvy9xk2xunwm5lzexnvpx6fd77en8qaq424dxgt56cag2dpt359k3ssyhetktkpqh24jqnjyw6uqd08sgp"
    "tq44qu";
// BOLT11 example: a donation invoice with a payment secret.
inline const std::string donation_invoice =
    "lnbc1pvjluezsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygspp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfq"
    "ypqdpl2pkx2ctnv5sxxmmwwd5kgetjypeh2ursdae8g6twvus8g6rfwvs8qun0dfjkxaq9qrsgq357wnc5r2ueh7ck6q93dj32dlqnls087fxdwk8qakdy"
    "afkq3yap9us6v52vjjsrvywa6rt52cm9r9zqt8r2t7mlcwspyetp5h2tztugp9lfyql";
// BOLT11 example "testnet P2PKH": a valid invoice of Bitcoin's test network.
inline const std::string testnet_invoice =
    "lntb20m1pvjluezsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygshp58yjmdan79s6qqdhdzgynm4zwqd5"
    "d7xmw5fk98klysy043l2ahrqspp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqfpp3x9et2e20v6pu37c5"
    "d9vax37wxq72un989qrsgqdj545axuxtnfemtpwkc45hx9d2ft7x04mt8q7y6t0k2dge9e7h8kpy9p34ytyslj3yu569aalz2xdk"
    "8xkd7ltxqld94u8h2esmsmacgpghe9k8";
// BOLT11 invalid example: the checksum does not match.
inline const std::string bad_checksum_invoice =
    "lnbc2500u1pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdpquwpc4curk03c9wlrs"
    "we78q4eyqc7d8d0xqzpuyk0sg5g70me25alkluzd2x62aysf2pyy8edtjeevuv4p2d5p76r4zkmneet7uvyakky2zr4c"
    "usd45tftc9c5fh0nnqpnl2jfll544esqchsrnt";

}  // namespace bantrel::test
