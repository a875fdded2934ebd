/*
 * Converts payment requests, payment answers and relay policies to and from JSON, and gives
 * printable names to server errors. The from_json_value functions check the shape before reading a
 * value and return the first mismatch as a string. Text input for a payment request goes through
 * deserialize_from_string, which looks for repeated names during parsing and then hands over to
 * from_json_value. The payment outcome names are shared by writing and reading, which keeps the
 * two directions in step.
 */
#include <nip70/protocol.hpp>

#include <bantrel/json/read.hpp>

namespace bantrel::nip70 {

namespace {

// to_json_value writes these names and from_json_value compares against them, so changing one
// alters both directions.
constexpr std::string_view success_name = "Success";
constexpr std::string_view payment_failed_name = "ErrorPaymentFailed";
constexpr std::string_view malformed_invoice_name = "ErrorMalformedInvoice";

}  // namespace

std::string_view to_string(Nip70ServerError error) {
    switch (error) {
        case Nip70ServerError::Rejected: return "Rejected";
        case Nip70ServerError::InternalError: return "InternalError";
    }
    return "Nip70ServerError?";
}

std::ostream& operator<<(std::ostream& out, Nip70ServerError error) { return out << to_string(error); }

// ---- PayInvoiceRequest ----

Json PayInvoiceRequest::to_json_value() const {
    Json object = Json::object();
    object[std::string(invoice_member)] = invoice.text;
    return object;
}

Result<PayInvoiceRequest, std::string> PayInvoiceRequest::from_json_value(const Json& value) {
    // Built once, with backquotes, so that the messages below quote the same member that is looked
    // up.
    const std::string name = "`" + std::string(invoice_member) + "`";
    if (!value.is_object()) return fail("invalid type: expected an object with field " + name);
    auto text = value.find(invoice_member);
    if (text == value.end()) return fail("missing field " + name);
    if (!text->is_string()) return fail("invalid type for " + name + ": expected a string");
    // A string alone is not enough: it must also parse as an invoice, and the parser's own error
    // is passed on.
    auto invoice = bolt11::parse_invoice(text->get_ref<const std::string&>());
    if (!invoice) return fail(std::move(invoice.error()));
    return PayInvoiceRequest{std::move(*invoice)};
}

Result<PayInvoiceRequest, std::string> PayInvoiceRequest::deserialize_from_string(std::string_view text) {
    // The parsed value would keep only the last of a repeated member; note
    // the repeat while parsing instead.
    bool repeated = false;
    // The or-assignment keeps an earlier repeat when later names are new. Depth 1 is the outermost
    // object, so {"a":{"b":1,"b":2}} does not count, while a repeat of any outer name does.
    auto note = [&](std::size_t depth, const std::string&, bool again) { repeated |= depth == 1 && again; };
    auto value = json::read(text, {}, note);
    if (!value) return fail(std::move(value.error()));
    // Checked after parsing has succeeded, so broken JSON is reported as a parse error even if a
    // name was repeated before the break.
    if (repeated && value->is_object()) return fail(std::string("duplicate field in payment request"));
    return from_json_value(*value);
}

// ---- PayInvoiceResponse ----

Json PayInvoiceResponse::to_json_value() const {
    // Outcomes with text become an object with one member, such as {"Success":"abc"}.
    if (const auto* success = std::get_if<Success>(&value))
        return Json::object({{std::string(success_name), success->text}});
    if (const auto* failed = std::get_if<ErrorPaymentFailed>(&value))
        return Json::object({{std::string(payment_failed_name), failed->text}});
    // The remaining outcome has no text and is written as a bare string, the shape from_json_value
    // tests first.
    return Json(std::string(malformed_invoice_name));
}

Result<PayInvoiceResponse, std::string> PayInvoiceResponse::from_json_value(const Json& value) {
    if (value.is_string() && value.get_ref<const std::string&>() == malformed_invoice_name)
        return PayInvoiceResponse{ErrorMalformedInvoice{}};
    // Exactly one member is required, because its name selects the outcome: {} names none and two
    // members would be ambiguous.
    if (!value.is_object() || value.size() != 1)
        return fail(std::string("payment answer must be an object with one member or \"ErrorMalformedInvoice\""));
    // Named through the object's own iterator: a structured binding of
    // *items().begin() would refer into a temporary that is gone by the next line.
    const auto member = value.begin();
    // Both references point into value, so they hold as long as the caller's object does.
    const std::string& name = member.key();
    const Json& held = member.value();
    if (name == success_name && held.is_string()) return PayInvoiceResponse{Success{held.get<std::string>()}};
    if (name == payment_failed_name && held.is_string())
        return PayInvoiceResponse{ErrorPaymentFailed{held.get<std::string>()}};
    // The member form with null is accepted as well as the bare string, though to_json_value
    // writes just the string.
    if (name == malformed_invoice_name && held.is_null()) return PayInvoiceResponse{ErrorMalformedInvoice{}};
    // A known name with the wrong kind of content also ends here: {"Success":5} is reported as an
    // unexpected member `Success`.
    return fail("unexpected payment answer member `" + name + "`");
}

// Text is printed through dump, so it appears quoted and escaped.
std::ostream& operator<<(std::ostream& out, const PayInvoiceResponse& response) {
    if (const auto* success = std::get_if<PayInvoiceResponse::Success>(&response.value))
        return out << "Success(" << Json(success->text).dump() << ")";
    if (const auto* failed = std::get_if<PayInvoiceResponse::ErrorPaymentFailed>(&response.value))
        return out << "ErrorPaymentFailed(" << Json(failed->text).dump() << ")";
    return out << "ErrorMalformedInvoice";
}

// ---- RelayPolicy ----

Json RelayPolicy::to_json_value() const { return Json::object({{"read", read}, {"write", write}}); }

Result<RelayPolicy, std::string> RelayPolicy::from_json_value(const Json& value) {
    if (!value.is_object()) return fail(std::string("relay policy must be an object"));
    auto read = value.find("read");
    auto write = value.find("write");
    // A missing flag and one of another type share a message; neither is taken as false. Further
    // members are ignored.
    if (read == value.end() || !read->is_boolean()) return fail(std::string("relay policy needs a boolean `read`"));
    if (write == value.end() || !write->is_boolean()) return fail(std::string("relay policy needs a boolean `write`"));
    return RelayPolicy{read->get<bool>(), write->get<bool>()};
}

}  // namespace bantrel::nip70
