/*
 * Builds signed, encrypted requests to a wallet and turns its events into typed answers and
 * verdicts about money. The info event comes first: read_info_event yields the offered
 * encryptions, choose_encryption picks one, and that choice must be passed both to the request
 * builder and to the matching reader. The builders share wallet_request; the readers share
 * response_body and error_of, then check their own result fields. The outcome_of functions map an
 * answer to Paid, NotPaid or OutcomeUnknown, falling back to OutcomeUnknown when nothing firmer is
 * proven. Nothing is kept between calls.
 */
#include <bantrel/nwc/messages.hpp>

#include <bantrel/json/read.hpp>
#include <bantrel/nostr/hex.hpp>
#include <bantrel/nostr/nip04.hpp>
#include <bantrel/nostr/nip44.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <limits>

namespace bantrel::nwc {
namespace {

using Json = nlohmann::ordered_json;

// Splits on white space into a set, so order and repeats are lost: " pay_invoice  get_budget"
// gives two words. Runs of separators make empty pieces (end == start), which are skipped.
std::set<std::string, std::less<>> words(std::string_view text) {
    std::set<std::string, std::less<>> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find_first_of(" \t\r\n", start);
        // For the last word end is npos; the huge length is harmless because substr clamps it to
        // the text.
        if (end != start) out.emplace(text.substr(start, end - start));
        // Needed before the step below: npos + 1 wraps to 0 and the loop would start over without
        // end.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// A found tag has at least a name and a value, so the caller may read element 1. The pointer
// refers into the event and is valid only while that event lives unchanged.
const std::vector<std::string>* first_tag(const nostr::NostrEvent& event, std::string_view name) {
    for (const auto& tag : event.tags) {
        if (tag.size() >= 2 && tag[0] == name) return &tag;
    }
    return nullptr;
}

// Looks past the first tag of that name, unlike first_tag, so a matching value is found even when
// another tag with the same name precedes it.
bool has_tag(const nostr::NostrEvent& event, std::string_view name, std::string_view value) {
    for (const auto& tag : event.tags) {
        if (tag.size() >= 2 && tag[0] == name && tag[1] == value) return true;
    }
    return false;
}

// Both schemes work from our secret key and the wallet's public key, so the wallet can derive the
// same shared key from its secret and our public key.
Result<std::string, std::string> encrypt_for(const WalletConnection& connection, Encryption encryption,
                                             std::string_view plaintext) {
    if (encryption == Encryption::nip44_v2) {
        return nostr::nip44::encrypt(plaintext, nostr::nip44::conversation_key(connection.secret, connection.wallet));
    }
    return nostr::nip04::encrypt(plaintext, connection.secret, connection.wallet);
}

// The scheme is not detected from the content: `encryption` must be the one the request used,
// otherwise the answer cannot be read. The key pair is the same as in encrypt_for, since the
// shared key is equal in both directions.
Result<std::string, std::string> decrypt_from(const WalletConnection& connection, Encryption encryption,
                                              std::string_view content) {
    if (encryption == Encryption::nip44_v2) {
        return nostr::nip44::decrypt(content, nostr::nip44::conversation_key(connection.secret, connection.wallet));
    }
    return nostr::nip04::decrypt(content, connection.secret, connection.wallet);
}

// A missing member gives a null pointer, but a member holding JSON null gives a pointer to that
// null, so readers of optional fields test for both. The pointer refers into `object`, which must
// outlive it.
const Json* member(const Json& object, std::string_view name) {
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// The unsigned char cast matters because std::tolower is undefined for negative values other than
// EOF.
std::string lower(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The common path of the three request builders: serialise {"method", "params"}, encrypt it, add
// the tags, sign. The text is encrypted whole, so the method name is not visible on a relay; the
// wallet's key, the encryption tag and the expiration are.
Result<nostr::NostrEvent, std::string> wallet_request(const WalletConnection& connection, Encryption encryption,
                                                      std::string_view method, Json params, std::int64_t created_at,
                                                      std::optional<std::int64_t> expiration) {
    Json request = Json::object();
    request["method"] = method;
    request["params"] = std::move(params);
    auto content = encrypt_for(connection, encryption, request.dump());
    if (!content) return fail("cannot encrypt the request: " + content.error());

    nostr::UnsignedNostrEvent event;
    // The author is the key belonging to the connection's secret, the same one that signs below; a
    // different pubkey would not match the signature.
    event.pubkey = nostr::public_key(connection.secret).to_hex();
    event.created_at = created_at;
    event.kind = request_kind;
    event.tags.push_back({"p", connection.wallet.to_hex()});
    // Without the tag a wallet assumes NIP-04.
    if (encryption == Encryption::nip44_v2) event.tags.push_back({"encryption", "nip44_v2"});
    if (expiration) event.tags.push_back({"expiration", std::to_string(*expiration)});
    event.content = std::move(*content);
    // Signing comes last because a Nostr signature covers the event id, which is a hash over the
    // author, time, kind, tags and content. A field changed afterwards would invalidate it.
    return nostr::sign_event(event, connection.secret);
}

// The decrypted body of the wallet's answer to request `request_id` of
// `method`, checked up to its result_type.
Result<Json, std::string> response_body(const nostr::NostrEvent& event, const WalletConnection& connection,
                                        Encryption encryption, std::string_view request_id, std::string_view method) {
    // Kind, author and request tag are compared before decrypting, so unrelated events are dropped
    // cheaply and with a precise message. The author check compares text only; it means something
    // once the signature has been verified.
    if (event.kind != response_kind) return fail(std::string("not a wallet response (kind 23195)"));
    if (event.pubkey != connection.wallet.to_hex()) {
        return fail(std::string("a response not signed by the wallet"));
    }
    if (!has_tag(event, "e", request_id)) return fail(std::string("a response to another request"));
    auto plaintext = decrypt_from(connection, encryption, event.content);
    if (!plaintext) return fail("cannot decrypt the wallet's response: " + plaintext.error());
    auto read = json::read(*plaintext);
    if (!read || !read->is_object()) {
        return fail(std::string("the wallet's response is not a JSON object"));
    }
    const Json* result_type = member(*read, "result_type");
    // A result_type that is not a string compares unequal to the method and is refused here too.
    // This holds for error answers as well: without the right result_type their error is never
    // looked at.
    if (result_type == nullptr || *result_type != method) {
        return fail("the wallet's response is not for " + std::string(method));
    }
    return std::move(*read);
}

// The body's error, when it has one: nothing when there is none, an error
// when it is malformed.
Result<std::optional<WalletError>, std::string> error_of(const Json& body) {
    // The result has three cases: failure for a malformed error, an empty optional for no error,
    // and a filled one for a wallet error. Callers therefore test `!error` first and `*error`
    // second. "error": null counts as no error, so a successful answer may carry the member.
    const Json* error = member(body, "error");
    if (error == nullptr || error->is_null()) return std::optional<WalletError>();
    const Json* code = error->is_object() ? member(*error, "code") : nullptr;
    const Json* message = error->is_object() ? member(*error, "message") : nullptr;
    // A code is required because outcome_of decides by it; a missing message merely becomes empty
    // text.
    if (code == nullptr || !code->is_string() || (message != nullptr && !message->is_string())) {
        return fail(std::string("the wallet's error has no code"));
    }
    return std::optional<WalletError>(
        WalletError{code->get<std::string>(), message == nullptr ? "" : message->get<std::string>()});
}

// result.fees_paid: absent or null is 0.
Result<std::uint64_t, std::string> fees_paid_of(const Json& result) {
    const Json* fees = member(result, "fees_paid");
    if (fees == nullptr || fees->is_null()) return std::uint64_t{0};
    // Refuses values such as -1, 1.5 or "5", so the conversion below cannot wrap a negative number
    // or cut off a fraction.
    if (!fees->is_number_unsigned()) {
        return fail(std::string("the wallet's fees_paid is not a whole number of msat"));
    }
    return fees->get<std::uint64_t>();
}

// A wallet's own words as one bounded line of plain text, fit to show.
std::string printable(std::string_view text, std::size_t limit = 200) {
    std::string out;
    // The limit counts bytes, and control characters become spaces: "a\nb" turns into "a b". The
    // cast keeps bytes of 0x80 and above, such as those of UTF-8 text; as signed chars they would
    // be negative, fall below 0x20 and be blanked.
    for (char c : text.substr(0, limit)) {
        out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c);
    }
    return out;
}

// A whole, non-negative number of the result, or nothing when absent or null.
Result<std::optional<std::uint64_t>, std::string> whole_number(const Json& result, std::string_view name) {
    // Unlike fees_paid_of, keeps "not given" apart from 0, so that the caller can insist on a
    // field or leave it out.
    const Json* value = member(result, name);
    if (value == nullptr || value->is_null()) return std::optional<std::uint64_t>();
    if (!value->is_number_unsigned()) {
        return fail("the wallet's " + std::string(name) + " is not a whole number");
    }
    return std::optional<std::uint64_t>(value->get<std::uint64_t>());
}

}  // namespace

Result<WalletInfo, std::string> read_info_event(const nostr::NostrEvent& event, const nostr::XOnlyPublicKey& wallet) {
    if (event.kind != info_kind) return fail(std::string("the wallet's info event has the wrong kind"));
    if (event.pubkey != wallet.to_hex()) {
        return fail(std::string("the info event is not by the wallet"));
    }
    WalletInfo info;
    info.methods = words(event.content);
    // When the tag exists, only what it lists counts: "nip44_v2 nip04" sets both flags, "nip44_v2"
    // alone leaves nip04 false. A tag naming neither still reads successfully, and
    // choose_encryption then reports that nothing fits.
    if (const auto* tag = first_tag(event, "encryption")) {
        const auto schemes = words((*tag)[1]);
        info.nip44_v2 = schemes.contains("nip44_v2");
        info.nip04 = schemes.contains("nip04");
    } else {
        info.nip04 = true;
    }
    return info;
}

// The order of the tests is the rule. With both flags set the first line wins; with only nip04 set
// the answer is NIP-04 if nip44_v2_seen is false, and an error if it is true, which is why the
// seen test must stand before the nip04 one.
Result<Encryption, std::string> choose_encryption(const WalletInfo& info, bool nip44_v2_seen) {
    if (info.nip44_v2) return Encryption::nip44_v2;
    if (nip44_v2_seen) {
        return fail(
            std::string("the wallet's newest info event no longer offers NIP-44 v2, which it offered "
                        "before; the request is not sent with the weaker NIP-04"));
    }
    if (info.nip04) return Encryption::nip04;
    return fail(std::string("the wallet offers no encryption this signer speaks (nip44_v2 or nip04)"));
}

Result<nostr::NostrEvent, std::string> pay_invoice_request(const WalletConnection& connection, Encryption encryption,
                                                           std::string_view invoice, std::int64_t created_at,
                                                           std::optional<std::int64_t> expiration) {
    // The nested braces make a JSON object, {"invoice": "..."}, not an array: nlohmann reads a
    // list of pairs that start with a string as members. The invoice is passed on without a check.
    return wallet_request(connection, encryption, pay_invoice_method, Json{{"invoice", invoice}}, created_at,
                          expiration);
}

Result<nostr::NostrEvent, std::string> lookup_invoice_request(const WalletConnection& connection, Encryption encryption,
                                                              std::string_view payment_hash, std::int64_t created_at,
                                                              std::optional<std::int64_t> expiration) {
    return wallet_request(connection, encryption, lookup_invoice_method, Json{{"payment_hash", payment_hash}},
                          created_at, expiration);
}

Result<nostr::NostrEvent, std::string> get_budget_request(const WalletConnection& connection, Encryption encryption,
                                                          std::int64_t created_at,
                                                          std::optional<std::int64_t> expiration) {
    // Sends "params": {} instead of leaving the member out.
    return wallet_request(connection, encryption, get_budget_method, Json::object(), created_at, expiration);
}

// At most 40 bytes of code, ": " and 200 bytes of message, so 242 in all. Both parts are the
// wallet's text, hence both pass through printable.
std::string error_text(const WalletError& error) {
    return printable(error.code, 40) + (error.message.empty() ? "" : ": " + printable(error.message));
}

// An exact, case-sensitive match: "rate_limited" is not "RATE_LIMITED" and proves nothing. Adding
// a code to the list lets a payment be reported as NotPaid, so it must be one after which no money
// can move.
bool proves_nothing_attempted(std::string_view code) {
    return std::find(nothing_attempted_codes.begin(), nothing_attempted_codes.end(), code) !=
           nothing_attempted_codes.end();
}

Result<PayInvoiceAnswer, std::string> read_pay_invoice_response(const nostr::NostrEvent& event,
                                                                const WalletConnection& connection,
                                                                Encryption encryption, std::string_view request_id) {
    auto body = response_body(event, connection, encryption, request_id, pay_invoice_method);
    if (!body) return fail(std::move(body.error()));
    auto error = error_of(*body);
    if (!error) return fail(std::move(error.error()));
    // The error is looked at before the result, so an answer carrying both counts as an error.
    if (*error) return PayInvoiceAnswer{std::move(**error)};
    const Json* result = member(*body, "result");
    const Json* preimage = result != nullptr && result->is_object() ? member(*result, "preimage") : nullptr;
    // A missing result, a result that is not an object and a missing or non-text preimage all end
    // here. Past this point `result` is known to be a valid object, which the fee reading below
    // relies on.
    if (preimage == nullptr || !preimage->is_string()) {
        return fail(std::string("the wallet's response has neither a preimage nor an error"));
    }
    // Lowered before the check because is_lower_hex wants lower-case digits; a wallet may send
    // upper-case ones.
    std::string hex = lower(preimage->get<std::string>());
    if (!nostr::is_lower_hex(hex, 64)) {
        return fail(std::string("the wallet's preimage is not 64 hex digits"));
    }
    auto fees = fees_paid_of(*result);
    if (!fees) return fail(std::move(fees.error()));
    return PayInvoiceAnswer{Preimage{std::move(hex), *fees}};
}

WalletOutcome outcome_of(const PayInvoiceAnswer& answer) {
    if (const auto* preimage = std::get_if<Preimage>(&answer)) return Paid{preimage->hex, preimage->fees_paid_msat};
    // std::get cannot throw here: the variant has two alternatives and Preimage has been ruled
    // out.
    const auto& error = std::get<WalletError>(answer);
    if (proves_nothing_attempted(error.code)) return NotPaid{"the wallet refused the payment: " + error_text(error)};
    return OutcomeUnknown{"the wallet answered " + error_text(error)};
}

Result<LookupInvoiceAnswer, std::string> read_lookup_invoice_response(const nostr::NostrEvent& event,
                                                                      const WalletConnection& connection,
                                                                      Encryption encryption,
                                                                      std::string_view request_id,
                                                                      std::string_view payment_hash) {
    auto body = response_body(event, connection, encryption, request_id, lookup_invoice_method);
    if (!body) return fail(std::move(body.error()));
    auto error = error_of(*body);
    if (!error) return fail(std::move(error.error()));
    if (*error) return LookupInvoiceAnswer{std::move(**error)};
    const Json* result = member(*body, "result");
    if (result == nullptr || !result->is_object()) {
        return fail(std::string("the wallet's response has neither a result nor an error"));
    }
    // The hash is optional, but one that is given must match. Only the wallet's side is lowered,
    // so `payment_hash` has to arrive in lower case; an upper-case one would make a correct answer
    // look foreign.
    if (const Json* hash = member(*result, "payment_hash"); hash != nullptr && !hash->is_null()) {
        if (!hash->is_string() || lower(hash->get<std::string>()) != payment_hash) {
            return fail(std::string("the wallet's answer is about another payment hash"));
        }
    }
    InvoiceLookup lookup;
    if (const Json* state = member(*result, "state"); state != nullptr && !state->is_null()) {
        if (!state->is_string()) return fail(std::string("the wallet's state is not a text"));
        // Kept as sent, even if it is a word we do not know; outcome_of treats such a state as
        // unknown.
        lookup.state = state->get<std::string>();
    }
    if (const Json* preimage = member(*result, "preimage"); preimage != nullptr && !preimage->is_null()) {
        if (!preimage->is_string()) return fail(std::string("the wallet's preimage is not a text"));
        std::string hex = lower(preimage->get<std::string>());
        // Wallets send "" for an unpaid invoice.
        if (!hex.empty()) {
            // Anything but an empty text must be a full preimage, and a malformed one fails the
            // whole answer, whatever its state says.
            if (!nostr::is_lower_hex(hex, 64)) return fail(std::string("the wallet's preimage is not 64 hex digits"));
            lookup.preimage = std::move(hex);
        }
    }
    auto fees = fees_paid_of(*result);
    if (!fees) return fail(std::move(fees.error()));
    lookup.fees_paid_msat = *fees;
    return LookupInvoiceAnswer{std::move(lookup)};
}

WalletOutcome outcome_of(const LookupInvoiceAnswer& answer) {
    if (const auto* error = std::get_if<WalletError>(&answer)) {
        // Holds even for the codes in nothing_attempted_codes. There they describe the lookup
        // request, not the payment: a RATE_LIMITED lookup says nothing about whether the earlier
        // payment went through.
        return OutcomeUnknown{"the wallet's lookup answered " + error_text(*error)};
    }
    const auto& lookup = std::get<InvoiceLookup>(answer);
    // Both conditions are needed: "settled" without a preimage offers no proof to check and falls
    // through to OutcomeUnknown below.
    if (lookup.state == "settled" && lookup.preimage) return Paid{*lookup.preimage, lookup.fees_paid_msat};
    if (lookup.state == "failed" || lookup.state == "expired") {
        // The state can be appended as it is, since it equals one of two fixed words; below it may
        // be arbitrary text from the wallet and goes through printable.
        return NotPaid{"the wallet reports the payment " + lookup.state};
    }
    return OutcomeUnknown{"the wallet reports the payment " +
                          (lookup.state.empty() ? std::string("without a state") : printable(lookup.state, 40))};
}

Result<GetBudgetAnswer, std::string> read_get_budget_response(const nostr::NostrEvent& event,
                                                              const WalletConnection& connection, Encryption encryption,
                                                              std::string_view request_id) {
    auto body = response_body(event, connection, encryption, request_id, get_budget_method);
    if (!body) return fail(std::move(body.error()));
    auto error = error_of(*body);
    if (!error) return fail(std::move(error.error()));
    if (*error) return GetBudgetAnswer{std::move(**error)};
    const Json* result = member(*body, "result");
    if (result == nullptr || !result->is_object()) {
        return fail(std::string("the wallet's response has neither a result nor an error"));
    }
    // Must come before the field checks: {} lacks used_budget and would otherwise be refused as
    // incomplete. Only a fully empty object means NoBudget.
    if (result->empty()) return GetBudgetAnswer{NoBudget{}};
    auto used = whole_number(*result, "used_budget");
    if (!used) return fail(std::move(used.error()));
    auto total = whole_number(*result, "total_budget");
    if (!total) return fail(std::move(total.error()));
    // Tests presence, not value: a used_budget of 0 is an engaged optional and passes, while an
    // absent or null one is refused.
    if (!*used || !*total) return fail(std::string("the wallet's budget lacks used_budget or total_budget"));
    auto renews_at = whole_number(*result, "renews_at");
    if (!renews_at) return fail(std::move(renews_at.error()));
    WalletBudget budget{**used, **total, std::nullopt, ""};
    if (*renews_at) {
        // Keeps the cast below from turning negative: 9223372036854775807 is the largest time
        // accepted, and 9223372036854775808 is refused.
        if (**renews_at > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return fail(std::string("the wallet's renews_at is out of range"));
        }
        budget.renews_at = static_cast<std::int64_t>(**renews_at);
    }
    if (const Json* period = member(*result, "renewal_period"); period != nullptr && !period->is_null()) {
        if (!period->is_string()) return fail(std::string("the wallet's renewal_period is not a text"));
        // A longer text is cut to 40 bytes, not refused, and a word outside the usual periods is
        // passed on as it came.
        budget.renewal_period = printable(period->get<std::string>(), 40);
    }
    return GetBudgetAnswer{std::move(budget)};
}

}  // namespace bantrel::nwc
