#include <bantrel/nwc/messages.hpp>

#include <bantrel/json/read.hpp>
#include <bantrel/nostr/hex.hpp>
#include <bantrel/nostr/nip04.hpp>
#include <bantrel/nostr/nip44.hpp>

#include <nlohmann/json.hpp>

namespace bantrel::nwc {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view pay_invoice_method = "pay_invoice";

std::set<std::string, std::less<>> words(std::string_view text) {
    std::set<std::string, std::less<>> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find_first_of(" \t\r\n", start);
        if (end != start) out.emplace(text.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

const std::vector<std::string>* first_tag(const nostr::NostrEvent& event, std::string_view name) {
    for (const auto& tag : event.tags) {
        if (tag.size() >= 2 && tag[0] == name) return &tag;
    }
    return nullptr;
}

bool has_tag(const nostr::NostrEvent& event, std::string_view name, std::string_view value) {
    for (const auto& tag : event.tags) {
        if (tag.size() >= 2 && tag[0] == name && tag[1] == value) return true;
    }
    return false;
}

Result<std::string, std::string> encrypt_for(const WalletConnection& connection, Encryption encryption,
                                             std::string_view plaintext) {
    if (encryption == Encryption::nip44_v2) {
        return nostr::nip44::encrypt(plaintext, nostr::nip44::conversation_key(connection.secret, connection.wallet));
    }
    return nostr::nip04::encrypt(plaintext, connection.secret, connection.wallet);
}

Result<std::string, std::string> decrypt_from(const WalletConnection& connection, Encryption encryption,
                                              std::string_view content) {
    if (encryption == Encryption::nip44_v2) {
        return nostr::nip44::decrypt(content, nostr::nip44::conversation_key(connection.secret, connection.wallet));
    }
    return nostr::nip04::decrypt(content, connection.secret, connection.wallet);
}

const Json* member(const Json& object, std::string_view name) {
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

Result<WalletInfo, std::string> read_info_event(const nostr::NostrEvent& event,
                                                const nostr::XOnlyPublicKey& wallet) {
    if (event.kind != info_kind) return fail(std::string("the wallet's info event has the wrong kind"));
    if (event.pubkey != wallet.to_hex()) {
        return fail(std::string("the info event is not by the wallet"));
    }
    WalletInfo info;
    info.methods = words(event.content);
    if (const auto* tag = first_tag(event, "encryption")) {
        const auto schemes = words((*tag)[1]);
        info.nip44_v2 = schemes.contains("nip44_v2");
        info.nip04 = schemes.contains("nip04");
    } else {
        info.nip04 = true;
    }
    return info;
}

Result<Encryption, std::string> choose_encryption(const WalletInfo& info) {
    if (info.nip44_v2) return Encryption::nip44_v2;
    if (info.nip04) return Encryption::nip04;
    return fail(std::string("the wallet offers no encryption this signer speaks (nip44_v2 or nip04)"));
}

Result<nostr::NostrEvent, std::string> pay_invoice_request(const WalletConnection& connection,
                                                           Encryption encryption,
                                                           std::string_view invoice,
                                                           std::int64_t created_at,
                                                           std::optional<std::int64_t> expiration) {
    Json request = Json::object();
    request["method"] = pay_invoice_method;
    request["params"] = Json{{"invoice", invoice}};
    auto content = encrypt_for(connection, encryption, request.dump());
    if (!content) return fail("cannot encrypt the request: " + content.error());

    nostr::UnsignedNostrEvent event;
    event.pubkey = nostr::public_key(connection.secret).to_hex();
    event.created_at = created_at;
    event.kind = request_kind;
    event.tags.push_back({"p", connection.wallet.to_hex()});
    // Without the tag a wallet assumes NIP-04.
    if (encryption == Encryption::nip44_v2) event.tags.push_back({"encryption", "nip44_v2"});
    if (expiration) event.tags.push_back({"expiration", std::to_string(*expiration)});
    event.content = std::move(*content);
    return nostr::sign_event(event, connection.secret);
}

Result<PayInvoiceAnswer, std::string> read_pay_invoice_response(const nostr::NostrEvent& event,
                                                                const WalletConnection& connection,
                                                                Encryption encryption,
                                                                std::string_view request_id) {
    if (event.kind != response_kind) return fail(std::string("not a wallet response (kind 23195)"));
    if (event.pubkey != connection.wallet.to_hex()) {
        return fail(std::string("a response not signed by the wallet"));
    }
    if (!has_tag(event, "e", request_id)) return fail(std::string("a response to another request"));
    auto plaintext = decrypt_from(connection, encryption, event.content);
    if (!plaintext) return fail("cannot decrypt the wallet's response: " + plaintext.error());
    const auto read = json::read(*plaintext);
    if (!read || !read->is_object()) {
        return fail(std::string("the wallet's response is not a JSON object"));
    }
    const Json& body = *read;
    const Json* result_type = member(body, "result_type");
    if (result_type == nullptr || *result_type != pay_invoice_method) {
        return fail(std::string("the wallet's response is not for pay_invoice"));
    }
    const Json* error = member(body, "error");
    if (error != nullptr && !error->is_null()) {
        const Json* code = error->is_object() ? member(*error, "code") : nullptr;
        const Json* message = error->is_object() ? member(*error, "message") : nullptr;
        if (code == nullptr || !code->is_string() || (message != nullptr && !message->is_string())) {
            return fail(std::string("the wallet's error has no code"));
        }
        return PayInvoiceAnswer{WalletError{code->get<std::string>(),
                                            message == nullptr ? "" : message->get<std::string>()}};
    }
    const Json* result = member(body, "result");
    const Json* preimage = result != nullptr && result->is_object() ? member(*result, "preimage") : nullptr;
    if (preimage == nullptr || !preimage->is_string()) {
        return fail(std::string("the wallet's response has neither a preimage nor an error"));
    }
    std::string hex = preimage->get<std::string>();
    for (auto& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!nostr::is_lower_hex(hex, 64)) {
        return fail(std::string("the wallet's preimage is not 64 hex digits"));
    }
    return PayInvoiceAnswer{Preimage{std::move(hex)}};
}

}  // namespace bantrel::nwc
