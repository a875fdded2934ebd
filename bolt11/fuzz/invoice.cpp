// BOLT11 invoice texts: an invoice that reads keeps its text, lists its
// feature bits in order, and reads the same when written in upper case (if
// that reads at all).
#include <bantrel/bolt11.hpp>
#include <bantrel/testing/fuzz.hpp>

#include <algorithm>
#include <cctype>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace bolt11 = bantrel::bolt11;
    using bantrel::fuzz::check;
    const auto text = bantrel::fuzz::text_of(data, size);
    auto invoice = bolt11::parse_invoice(text);
    if (!invoice) {
        check(!invoice.error().empty(), "a refusal says why");
        return 0;
    }
    check(invoice->text == text, "the invoice keeps its text");
    check(std::adjacent_find(invoice->feature_bits.begin(), invoice->feature_bits.end(),
                             [](auto a, auto b) { return a >= b; }) == invoice->feature_bits.end(),
          "feature bits are ascending and distinct");

    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (auto again = bolt11::parse_invoice(upper)) {
        check(again->payment_hash == invoice->payment_hash && again->amount_msat == invoice->amount_msat &&
                  again->payee == invoice->payee && again->currency == invoice->currency,
              "upper case reads as the same invoice");
    }
    return 0;
}
