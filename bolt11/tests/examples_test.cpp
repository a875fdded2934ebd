// The example invoices of the BOLT 11 document (its machine-readable test
// vector list), all signed by the same node key.
#include <bantrel/bolt11.hpp>

#include <gtest/gtest.h>

#include "hex.hpp"

#include <optional>
#include <string>

namespace {

using bantrel::bolt11::Invoice;
using bantrel::bolt11::parse_invoice;

// The compressed key as lower-case hex, the form that hex() gives. The valid examples carry no
// payee field, so a match shows that recovery from the signature found the signer.
constexpr const char* node = "03e7156ae33b0a208d0744199163177e909e80176e55d97a2f221ede0f934dd9ad";
// Payment hash of all the valid entries except "pico amount", which has its own.
constexpr const char* hash = "0001020304050607080900010203040506070809000102030405060708090102";

// One invoice and what parsing it must yield. ValidInvoicesParse compares these common values for
// each entry, while FieldValues picks entries by name and checks what is special to them.
struct ValidExample {
    // Serves as the trace label and as the lookup key of parsed(), which returns the first match.
    // Names must therefore be unique, and renaming one means changing FieldValues too.
    const char* name;
    const char* invoice;
    // The part of the prefix between "ln" and the amount, in lower case even where the invoice is
    // in upper case.
    const char* currency;
    // Thousandths of a satoshi, empty when the prefix holds no amount. One bitcoin is
    // 100'000'000'000 msat and u is a millionth of it, so 2500u gives 2500 * 100'000 =
    // 250'000'000. Ten p make one msat, so 9678785340p gives 967'878'534.
    std::optional<std::uint64_t> amount_msat;
    // The key that recovery must give. In the high-S entry this is not the key of the node.
    const char* payee;
    const char* payment_hash;
};

// A new entry goes through every check of ValidInvoicesParse, so it needs a payment secret of 32
// bytes of 0x11 and no payee field. The strings must stay exact to the character, since an edit
// breaks the bech32 checksum.
const ValidExample valid_examples[] =
    {
        {"donation",
         "lnbc1pvjluezsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygspp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdpl2pkx2ctnv5sxxmmwwd5kgetjypeh2ursdae8g6twvus8g6rfwvs8qun0dfjkxaq9qrsgq357wnc5r2ueh7ck6q93dj32dlqnls087fxdwk8qakdyafkq3yap9us6v52vjjsrvywa6rt52cm9r9zqt8r2t7mlcwspyetp5h2tztugp9lfyql",
         "bc", std::nullopt, node, hash},
        {"coffee",
         "lnbc2500u1pvjluezsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygspp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdq5xysxxatsyp3k7enxv4jsxqzpu9qrsgquk0rl77nj30yxdy8j9vdx85fkpmdla2087ne0xh8nhedh8w27kyke0lp53ut353s06fv3qfegext0eh0ymjpf39tuven09sam30g4vgpfna3rh",
         "bc", 250'000'000, node, hash},
        {"nonsense",
         "lnbc2500u1pvjluezsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygspp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdpquwpc4curk03c9wlrswe78q4eyqc7d8d0xqzpu9qrsgqhtjpauu9ur7fw2thcl4y9vfvh4m9wlfyz2gem29g5ghe2aak2pm3ps8fdhtceqsaagty2vph7utlgj48u0ged6a337aewvraedendscp573dxr",
         "bc", 250'000'000, node, hash},
        {"hashed",
         "lnbc20m1pvjluezsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygspp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqhp58yjmdan79s6qqdhdzgynm4zwqd5d7xmw5fk98klysy043l2ahrqs9qrsgq7ea976txfraylvgzuxs8kgcw23ezlrszfnh8r6qtfpr6cxga50aj6txm9rxrydzd06dfeawfk6swupvz4erwnyutnjq7x39ymw6j38gp7ynn44",
         "bc", 2'000'000'000, node, hash},
        {"testnet P2PKH",
         "lntb20m1pvjluezsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygshp58yjmdan79s6qqdhdzgynm4zwqd5d7xmw5fk98klysy043l2ahrqspp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqfpp3x9et2e20v6pu37c5d9vax37wxq72un989qrsgqdj545axuxtnfemtpwkc45hx9d2ft7x04mt8q7y6t0k2dge9e7h8kpy9p34ytyslj3yu569aalz2xdk8xkd7ltxqld94u8h2esmsmacgpghe9k8",
         "tb", 2'000'000'000, node, hash},
        {"route hints",
         "lnbc20m1pvjluezsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygspp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqhp58yjmdan79s6qqdhdzgynm4zwqd5d7xmw5fk98klysy043l2ahrqsfpp3qjmp7lwpagxun9pygexvgpjdc4jdj85fr9yq20q82gphp2nflc7jtzrcazrra7wwgzxqc8u7754cdlpfrmccae92qgzqvzq2ps8pqqqqqqpqqqqq9qqqvpeuqafqxu92d8lr6fvg0r5gv0heeeqgcrqlnm6jhphu9y00rrhy4grqszsvpcgpy9qqqqqqgqqqqq7qqzq9qrsgqdfjcdk6w3ak5pca9hwfwfh63zrrz06wwfya0ydlzpgzxkn5xagsqz7x9j4jwe7yj7vaf2k9lqsdk45kts2fd0fkr28am0u4w95tt2nsq76cqw0",
         "bc", 2'000'000'000, node, hash},
        {"P2SH",
         "lnbc20m1pvjluezsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygshp58yjmdan79s6qqdhdzgynm4zwqd5d7xmw5fk98klysy043l2ahrqspp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqfppj3a24vwu6r8ejrss3axul8rxldph2q7z99qrsgqz6qsgww34xlatfj6e3sngrwfy3ytkt29d2qttr8qz2mnedfqysuqypgqex4haa2h8fx3wnypranf3pdwyluftwe680jjcfp438u82xqphf75ym",
         "bc", 2'000'000'000, node, hash},
        {"P2WPKH",
         "lnbc20m1pvjluezsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygshp58yjmdan79s6qqdhdzgynm4zwqd5d7xmw5fk98klysy043l2ahrqspp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqfppqw508d6qejxtdg4y5r3zarvary0c5xw7k9qrsgqt29a0wturnys2hhxpner2e3plp6jyj8qx7548zr2z7ptgjjc7hljm98xhjym0dg52sdrvqamxdezkmqg4gdrvwwnf0kv2jdfnl4xatsqmrnsse",
         "bc", 2'000'000'000, node, hash},
        {"P2WSH",
         "lnbc20m1pvjluezsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygshp58yjmdan79s6qqdhdzgynm4zwqd5d7xmw5fk98klysy043l2ahrqspp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqfp4qrp33g0q5c5txsp9arysrx4k6zdkfs4nce4xj0gdcccefvpysxf3q9qrsgq9vlvyj8cqvq6ggvpwd53jncp9nwc47xlrsnenq2zp70fq83qlgesn4u3uyf4tesfkkwwfg3qs54qe426hp3tz7z6sweqdjg05axsrjqp9yrrwc", "bc",
         2'000'000'000, node, hash},
        {"P2TR",
         "lnbc20m1pvjluezsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygspp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqhp58yjmdan79s6qqdhdzgynm4zwqd5d7xmw5fk98klysy043l2ahrqsfp4pptdvg0d2nj99568qn6ssdy4cygnwuxgw2ukmnwgwz7jpqjz2kszs9qrsgqy606dznq28exnydt2r4c29y56xjtn3sk4mhgjtl4pg2y4ar3249rq4ajlmj9jy8zvlzw7cr8mggqzm842xfr0v72rswzq9xvr4hknfsqwmn6xd",
         "bc", 2'000'000'000, node, hash},
        {"pico amount",
         "lnbc9678785340p1pwmna7lpp5gc3xfm08u9qy06djf8dfflhugl6p7lgza6dsjxq454gxhj9t7a0sd8dgfkx7cmtwd68yetpd5s9xar0wfjn5gpc8qhrsdfq24f5ggrxdaezqsnvda3kkum5wfjkzmfqf3jkgem9wgsyuctwdus9xgrcyqcjcgpzgfskx6eqf9hzqnteypzxz7fzypfhg6trddjhygrcyqezcgpzfysywmm5ypxxjemgw3hxjmn8yptk7untd9hxwg3q2d6xjcmtv4ezq7pqxgsxzmnyyqcjqmt0wfjjq6t5v4khxsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygsxqyjw5qcqp2rzjq0gxwkzc8w6323m55m4jyxcjwmy7stt9hwkwe2qxmy8zpsgg7jcuwz87fcqqeuqqqyqqqqlgqqqqn3qq9q9qrsgqrvgkpnmps664wgkp43l22qsgdw4ve24aca4nymnxddlnp8vh9v2sdxlu5ywdxefsfvm0fq3sesf08uf6q9a2ke0hc9j6z6wlxg5z5kqpu2v9wz",
         "bc", 967'878'534, node, "462264ede7e14047e9b249da94fefc47f41f7d02ee9b091815a5506bc8abf75f"},
        {"features 8, 14, 99",
         "lnbc25m1pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdq5vdhkven9v5sxyetpdeessp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygs9q5sqqqqqqqqqqqqqqqqsgq2a25dxl5hrntdtn6zvydt7d66hyzsyhqs4wdynavys42xgl6sgx9c4g7me86a27t07mdtfry458rtjr0v92cnmswpsjscgt2vcse3sgpz3uapa",
         "bc", 2'500'000'000, node, hash},
        {"upper case",
         "LNBC25M1PVJLUEZPP5QQQSYQCYQ5RQWZQFQQQSYQCYQ5RQWZQFQQQSYQCYQ5RQWZQFQYPQDQ5VDHKVEN9V5SXYETPDEESSP5ZYG3ZYG3ZYG3ZYG3ZYG3ZYG3ZYG3ZYG3ZYG3ZYG3ZYG3ZYG3ZYGS9Q5SQQQQQQQQQQQQQQQQSGQ2A25DXL5HRNTDTN6ZVYDT7D66HYZSYHQS4WDYNAVYS42XGL6SGX9C4G7ME86A27T07MDTFRY458RTJR0V92CNMSWPSJSCGT2VCSE3SGPZ3UAPA",
         "bc", 2'500'000'000, node, hash},
        {"metadata",
         "lnbc10m1pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdp9wpshjmt9de6zqmt9w3skgct5vysxjmnnd9jx2mq8q8a04uqsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygs9q2gqqqqqqsgq7hf8he7ecf7n4ffphs6awl9t6676rrclv9ckg3d3ncn7fct63p6s365duk5wrk202cfy3aj5xnnp5gs3vrdvruverwwq7yzhkf5a3xqpd05wjc",
         "bc", 1'000'000'000, node, hash},
        // The signature's S is negated but its recovery id is not, so recovery
        // yields another key; readers must still accept it.
        {"high-S, recovered",
         "lnbc1pvjluezsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygspp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdpl2pkx2ctnv5sxxmmwwd5kgetjypeh2ursdae8g6twvus8g6rfwvs8qun0dfjkxaq9qrsgq357wnc5r2ueh7ck6q93dj32dlqnls087fxdwk8qakdyafkq3yap2r09nt4ndd0unm3z9u5t48y6ucv4r5sg7lk98c77ctvjczkspk5qprc90gx",
         "bc", std::nullopt, "02d0139ce7427d6dfffd26a326c18be754ef1e64672b42694ba5b23ef6e6e7803d", hash},
};

// Runs each entry through the public parse_invoice, so checksum, prefix, tagged fields and key
// recovery are covered together, then compares the values that every entry has in common.
TEST(Bolt11Examples, ValidInvoicesParse) {
    for (const auto& example : valid_examples) {
        // Adds the entry's name to failure messages, which would otherwise look the same for every
        // pass of the loop.
        SCOPED_TRACE(example.name);
        auto invoice = parse_invoice(example.invoice);
        // Ends the whole test at the first entry that does not parse, because the checks below
        // read through the result.
        ASSERT_TRUE(invoice) << invoice.error();
        // The text is kept as it was given: the "upper case" entry must come back in upper case,
        // although its currency is reported in lower case.
        EXPECT_EQ(invoice->text, example.invoice);
        EXPECT_EQ(invoice->currency, example.currency);
        // Both sides are optional, so a missing amount is told apart from an amount of 0.
        EXPECT_EQ(invoice->amount_msat, example.amount_msat);
        EXPECT_EQ(hex(invoice->payee), example.payee);
        // False means that the key came out of the signature and not from an n field.
        EXPECT_FALSE(invoice->payee_given);
        EXPECT_EQ(hex(invoice->payment_hash), example.payment_hash);
        ASSERT_TRUE(invoice->payment_secret);
        // 32 bytes of 0x11 print as 64 digits 1.
        EXPECT_EQ(hex(*invoice->payment_secret), std::string(64, '1'));
    }
}

// Returns the parsed example of that name, parsing it on first use and keeping it for later calls.
// The reference holds until another new name is parsed, as emplace_back may then move the stored
// invoices. FieldValues therefore finishes with one example before it asks for the next.
const Invoice& parsed(std::string_view name) {
    // Static, so the invoices outlive the call that returns a reference to them.
    static std::vector<std::pair<std::string, Invoice>> cache;
    for (const auto& [cached_name, invoice] : cache) {
        if (cached_name == name) return invoice;
    }
    for (const auto& example : valid_examples) {
        // The name is compared by content, since one side is a string_view. The result is used
        // without a look at its error, so this suits entries that parse; ValidInvoicesParse is the
        // test that reports a parse error with its message.
        if (example.name == name) return cache.emplace_back(example.name, *parse_invoice(example.invoice)).second;
    }
    // Reached by a misspelt name. GoogleTest by default catches the exception and fails the
    // calling test.
    throw std::logic_error("no such example");
}

// Checks the fields that differ from example to example: description or its hash, expiry, fallback
// addresses, route hints, features and metadata. Each block names the example that carries the
// field.
TEST(Bolt11Examples, FieldValues) {
    const auto& donation = parsed("donation");
    EXPECT_EQ(donation.timestamp, 1496314658u);
    EXPECT_EQ(donation.description, "Please consider supporting this project");
    // 3600 seconds here and 18 blocks below are the BOLT 11 defaults, which apply when an invoice
    // has no field for them.
    EXPECT_EQ(donation.expiry_seconds, 3600u);
    EXPECT_EQ(donation.min_final_cltv_expiry, 18u);
    // Features are listed as bit numbers, lowest first, and the order counts in this comparison.
    EXPECT_EQ(donation.feature_bits, (std::vector<std::uint32_t>{8, 14}));
    EXPECT_EQ(donation.recovery_id, 1);

    EXPECT_EQ(parsed("coffee").description, "1 cup coffee");
    // An expiry given in the invoice replaces the default of 3600.
    EXPECT_EQ(parsed("coffee").expiry_seconds, 60u);
    // Multi-byte text shows that the description's UTF-8 bytes survive the regrouping from 5-bit
    // to 8-bit units.
    EXPECT_EQ(parsed("nonsense").description, "ナンセンス 1杯");

    const auto& hashed = parsed("hashed");
    // An invoice may commit to a long description by its SHA-256 alone. The text is then absent,
    // not empty.
    EXPECT_FALSE(hashed.description);
    ASSERT_TRUE(hashed.description_hash);
    EXPECT_EQ(hex(*hashed.description_hash), "3925b6f67e2c340036ed12093dd44e0368df1b6ea26c53dbe4811f58fd5db8c1");

    const auto& testnet = parsed("testnet P2PKH");
    ASSERT_EQ(testnet.fallbacks.size(), 1u);
    // Versions 17 and 18 stand for P2PKH and P2SH. Lower values, up to 16, are segwit witness
    // versions.
    EXPECT_EQ(testnet.fallbacks[0].version, 17);
    // The bare 20-byte key hash, without the version byte and checksum that a base58 address adds.
    EXPECT_EQ(hex(testnet.fallbacks[0].program), "3172b5654f6683c8fb146959d347ce303cae4ca7");
    EXPECT_EQ(parsed("P2SH").fallbacks[0].version, 18);
    EXPECT_EQ(hex(parsed("P2WPKH").fallbacks[0].program), "751e76e8199196d454941c45d1b3a323f1433bd6");
    // P2WSH and P2WPKH share witness version 0, so the length tells them apart: 32 bytes for a
    // script hash, 20 for a key hash.
    EXPECT_EQ(parsed("P2WSH").fallbacks[0].program.size(), 32u);
    // Taproot is witness version 1.
    EXPECT_EQ(parsed("P2TR").fallbacks[0].version, 1);

    const auto& routed = parsed("route hints");
    // The outer list has one element for each route and the inner list one for each hop, in path
    // order. This invoice has a single route of two hops.
    ASSERT_EQ(routed.route_hints.size(), 1u);
    ASSERT_EQ(routed.route_hints[0].size(), 2u);
    const auto& first = routed.route_hints[0][0];
    EXPECT_EQ(hex(first.pubkey), "029e03a901b85534ff1e92c43c74431f7ce72046060fcf7a95c37e148f78c77255");
    // Its eight bytes run from 01 to 08, so a wrong byte order or a shifted field boundary shows
    // at once.
    EXPECT_EQ(first.short_channel_id, 0x0102030405060708u);
    EXPECT_EQ(first.fee_base_msat, 1u);
    // The proportional fee is counted in millionths of the amount forwarded: 20 means 0.002
    // percent.
    EXPECT_EQ(first.fee_proportional_millionths, 20u);
    EXPECT_EQ(first.cltv_expiry_delta, 3u);
    const auto& second = routed.route_hints[0][1];
    // Differs from the first hop's key in the leading byte alone, 03 for 02, so hops in the wrong
    // order or a lost parity byte would be noticed.
    EXPECT_EQ(hex(second.pubkey), "039e03a901b85534ff1e92c43c74431f7ce72046060fcf7a95c37e148f78c77255");
    EXPECT_EQ(second.short_channel_id, 0x030405060708090au);
    EXPECT_EQ(second.fee_base_msat, 2u);
    EXPECT_EQ(second.fee_proportional_millionths, 30u);
    EXPECT_EQ(second.cltv_expiry_delta, 4u);

    const auto& pico = parsed("pico amount");
    EXPECT_EQ(pico.timestamp, 1572468703u);
    // Seven days: 7 * 86400 seconds. This example sets both expiry and final CLTV delta itself, so
    // neither default may show through.
    EXPECT_EQ(pico.expiry_seconds, 604800u);
    EXPECT_EQ(pico.min_final_cltv_expiry, 10u);
    ASSERT_EQ(pico.route_hints.size(), 1u);
    // A short channel id packs the block height into the top 24 bits, the transaction index into
    // the next 24 and the output index into the low 16, hence the shifts by 40 and 16. The ull
    // suffix keeps the shift by 40 from overflowing an int.
    EXPECT_EQ(pico.route_hints[0][0].short_channel_id, (589390ull << 40) | (3312ull << 16) | 1u);
    EXPECT_EQ(pico.route_hints[0][0].fee_base_msat, 1000u);
    // Together with the base fee, forwarding 1'000'000 msat over this hop costs 1000 + 2500 = 3500
    // msat.
    EXPECT_EQ(pico.route_hints[0][0].fee_proportional_millionths, 2500u);
    EXPECT_EQ(pico.route_hints[0][0].cltv_expiry_delta, 40u);

    const auto& features = parsed("features 8, 14, 99");
    // Bit 99 is odd, so a reader that does not know it must still accept the invoice, and the bit
    // stays in the list. The invalid examples hold the counterpart, the even bit 100.
    EXPECT_EQ(features.feature_bits, (std::vector<std::uint32_t>{8, 14, 99}));
    EXPECT_TRUE(features.has_feature(99));
    // Bits 98 and 99 form a required and optional pair, but has_feature answers for the exact bit
    // asked.
    EXPECT_FALSE(features.has_feature(98));
    EXPECT_EQ(features.description, "coffee beans");

    ASSERT_TRUE(parsed("metadata").metadata);
    EXPECT_EQ(hex(*parsed("metadata").metadata), "01fafaf0");
    // Bit 48 is even and thus required. The invoice parses because the reader knows this feature,
    // which announces the metadata field.
    EXPECT_TRUE(parsed("metadata").has_feature(48));
}

// An invoice that must be refused, with a piece of the error expected.
struct InvalidExample {
    const char* name;
    const char* invoice;
    // Matched as a substring, so the rest of the message may change freely as long as this piece
    // stays in it.
    const char* message_part;
};

// An invoice can break several rules at once, and the text expected is that of the first one the
// parser meets. Reordering the parser's checks can therefore fail entries here although the
// invoices are still refused. In the sub-millisatoshi entry, 2500000001p leaves a remainder of 1
// when divided by the ten p that make one msat.
const InvalidExample
    invalid_examples[] =
        {
            {"unknown fields and invalid fixed-length fields",
             "lnbc25m1pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdq5vdhkven9v5sxyetpdeessp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygs9q5sqqqqqqqqqqqqqqqqsgq2qrqqqfppnqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqppnqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqpp4qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqhpnqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqhp4qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqspnqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqsp4qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqnp5qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqnpkqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqz599y53s3ujmcfjp5xrdap68qxymkqphwsexhmhr8wdz5usdzkzrse33chw6dlp3jhuhge9ley7j2ayx36kawe7kmgg8sv5ugdyusdcqzn8z9x",
             "more than one payment hash"},
            {"two distinct p fields",
             "lnbc1pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqpp5lllllllllllllllllllllllllllllllllllllllllllllllllllsdpyv36hqmrfvdshgefqwpshjmt9de6zq6rpwd5qsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygs9g3f93cqturay6zk2fyfcmeflphlzew9wfq0n5nf9hqnlwxthtzqcljcuurljyd2vngkya5hndakf33ghly97qm5nc3umj7jep22nfsq3nr0w8",
             "more than one payment hash"},
            {"the same p field twice",
             "lnbc1pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdpyv36hqmrfvdshgefqwpshjmt9de6zq6rpwd5qsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygs29wywgsx0wpv9t045f683nj97nnjk55wt0exe3eassl6smx60nk9hlaae8vhe0hwv25s6fthcwqkxsw2hpjeptxz7xujtexa3l8jrkcqyn037r",
             "more than one payment hash"},
            {"unknown required feature 100",
             "lnbc25m1pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdq5vdhkven9v5sxyetpdeessp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygs9q4psqqqqqqqqqqqqqqqqsgqtqyx5vggfcsll4wu246hz02kp85x4katwsk9639we5n5yngc3yhqkm35jnjw4len8vrnqnf5ejh0mzj9n3vz2px97evektfm2l6wqccp3y7372",
             "unknown required feature bit 100"},
            {"bech32 checksum is invalid",
             "lnbc2500u1pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdpquwpc4curk03c9wlrswe78q4eyqc7d8d0xqzpuyk0sg5g70me25alkluzd2x62aysf2pyy8edtjeevuv4p2d5p76r4zkmneet7uvyakky2zr4cusd45tftc9c5fh0nnqpnl2jfll544esqchsrnt",
             "invalid checksum"},
            {"no separator",
             "pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdpquwpc4curk03c9wlrswe78q4eyqc7d8d0xqzpuyk0sg5g70me25alkluzd2x62aysf2pyy8edtjeevuv4p2d5p76r4zkmneet7uvyakky2zr4cusd45tftc9c5fh0nnqpnl2jfll544esqchsrny",
             "missing separator"},
            {"mixed case",
             "LNBC2500u1pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdpquwpc4curk03c9wlrswe78q4eyqc7d8d0xqzpuyk0sg5g70me25alkluzd2x62aysf2pyy8edtjeevuv4p2d5p76r4zkmneet7uvyakky2zr4cusd45tftc9c5fh0nnqpnl2jfll544esqchsrny",
             "mixed case"},
            {"signature is not recoverable",
             "lnbc2500u1pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdq5xysxxatsyp3k7enxv4jsxqzpusp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygs9qrsgqwgt7mcn5yqw3yx0w94pswkpq6j9uh6xfqqqtsk4tnarugeektd4hg5975x9am52rz4qskukxdmjemg92vvqz8nvmsye63r5ykel43pgz7zq0g2",
             "signature is not recoverable"},
            {"string is too short",
             "lnbc1pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdpl2pkx2ctnv5sxxmmwwd5kgetjypeh2ursdae8g6na6hlh",
             "too short"},
            {"invalid multiplier",
             "lnbc2500x1pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdq5xysxxatsyp3k7enxv4jsxqzpusp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygs9qrsgqrrzc4cvfue4zp3hggxp47ag7xnrlr8vgcmkjxk3j5jqethnumgkpqp23z9jclu3v0a7e0aruz366e9wqdykw6dxhdzcjjhldxq0w6wgqcnu43j",
             "invalid amount multiplier"},
            {"sub-millisatoshi precision", "lnbc2500000001p1pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdq5xysxxatsyp3k7enxv4jsxqzpusp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygs9qrsgq0lzc236j96a95uv0m3umg28gclm5lqxtqqwk32uuk4k6673k6n5kfvx3d2h8s295fad45fdhmusm8sjudfhlf6dcsxmfvkeywmjdkxcp99202x",
             "sub-millisatoshi"},
            {"missing s field",
             "lnbc20m1pvjluezpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqhp58yjmdan79s6qqdhdzgynm4zwqd5d7xmw5fk98klysy043l2ahrqs9qrsgq7ea976txfraylvgzuxs8kgcw23ezlrszfnh8r6qtfpr6cxga50aj6txm9rxrydzd06dfeawfk6swupvz4erwnyutnjq7x39ymw6j38gp49qdkj",
             "missing payment secret"},
            // This example also repeats its s field, which is found first; the high-S
            // rule itself is covered with invoices of our own.
            {"high-S with n",
             "lnbc25m1p70xwfzpp5qqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqqqsyqcyq5rqwzqfqypqdpl2pkx2ctnv5sxxmmwwd5kgetjypeh2ursdae8g6twvus8g6rfwvs8qun0dfjkxaqnp4q0n326hr8v9zprg8gsvezcch06gfaqqhde2aj730yg0durunfhv66sp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygs9qrsgqsp5zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zyg3zygsp5cfzp9ugllvk03rltd6hvndxj26ux6gcxc5azyxk060rj9tzghct5zvjlps76gx8wpq5yuu79688k8gnm2c0al6v608s96l0xzrrlqqwnzxmu",
             "more than one payment secret"},
};

// Requires the refusal and also its reason, so that an invoice turned down by some unrelated check
// does not count as a pass.
TEST(Bolt11Examples, InvalidInvoicesFailWithAClearMessage) {
    for (const auto& example : invalid_examples) {
        SCOPED_TRACE(example.name);
        auto invoice = parse_invoice(example.invoice);
        // Must hold before the error is read below, as a parsed invoice has none.
        ASSERT_FALSE(invoice);
        EXPECT_NE(invoice.error().find(example.message_part), std::string::npos) << invoice.error();
    }
}

}  // namespace
