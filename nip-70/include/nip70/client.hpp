// The four signer requests, their typed answers and errors, and Nip70Client,
// which sends each request on a fresh connection.
#pragma once

#include <nip70/json_rpc.hpp>
#include <nip70/protocol.hpp>
#include <nip70/uds_client.hpp>

#include <bantrel/nostr/event.hpp>
#include <bantrel/nostr/keys.hpp>
#include <bantrel/result.hpp>

#include <asio/awaitable.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace bantrel::nip70 {

using nostr::NostrEvent;
using nostr::UnsignedNostrEvent;
using nostr::XOnlyPublicKey;

using RelayMap = std::unordered_map<std::string, RelayPolicy>;

struct Nip70Request {
    struct GetPublicKey {};
    struct SignEvent {
        UnsignedNostrEvent event;
    };
    struct PayInvoice {
        PayInvoiceRequest request;
    };
    struct GetRelays {};
    std::variant<GetPublicKey, SignEvent, PayInvoice, GetRelays> value;

    // Method and params by the variant (method names in protocol.hpp).
    JsonRpcRequest to_json_rpc_request(JsonRpcId id) const;
};

struct Nip70Response;
// What an answer turns into: a typed response, a signer-declared failure, or
// an error record (the signer's own, or one made for a result that does not fit).
using Nip70Conversion = std::variant<Nip70Response, Nip70ServerError, JsonRpcError>;

struct Nip70Response {
    struct PublicKey {
        XOnlyPublicKey key;
        friend bool operator==(const PublicKey&, const PublicKey&) = default;
    };
    struct SignedEvent {
        NostrEvent event;
        friend bool operator==(const SignedEvent&, const SignedEvent&) = default;
    };
    struct PayInvoice {
        PayInvoiceResponse response;
        friend bool operator==(const PayInvoice&, const PayInvoice&) = default;
    };
    struct Relays {
        std::optional<RelayMap> relays;
        friend bool operator==(const Relays&, const Relays&) = default;
    };
    std::variant<PublicKey, SignedEvent, PayInvoice, Relays> value;

    // Reads the answer to `request`: error codes 1 and 2 become signer-declared
    // failures, other error codes pass as their record; a result is read by the
    // request's method.
    static Nip70Conversion from_json_rpc_response_data(const JsonRpcRequest& request, const JsonRpcResponseData& data);

    friend bool operator==(const Nip70Response&, const Nip70Response&) = default;
};

struct Nip70ClientError {
    struct ProtocolError {
        friend bool operator==(ProtocolError, ProtocolError) = default;
    };
    std::variant<UdsClientError, ProtocolError, Nip70ServerError> value;

    friend bool operator==(const Nip70ClientError&, const Nip70ClientError&) = default;
};

// Diagnostic names: "UdsClientError(ServerNotRunning)", "ProtocolError",
// "ServerError(Rejected)".
std::string to_string(const Nip70ClientError& error);
std::ostream& operator<<(std::ostream& out, const Nip70ClientError& error);

// Client of the local signer. Holds only the socket path; every operation
// opens its own connection, so one client may serve several calls at once.
class Nip70Client {
public:
    Nip70Client() : Nip70Client(std::string(default_socket_path)) {}
    explicit Nip70Client(std::string socket_path) : transport_(std::move(socket_path)) {}

    const UnixDomainSocketJsonRpcClientTransport& transport() const noexcept { return transport_; }

    // Sends the request with id null; the answer's id is not looked at.
    asio::awaitable<Result<Nip70Response, Nip70ClientError>> send_request(Nip70Request request) const;

    asio::awaitable<Result<XOnlyPublicKey, Nip70ClientError>> get_public_key() const;
    asio::awaitable<Result<NostrEvent, Nip70ClientError>> sign_event(UnsignedNostrEvent event) const;
    // Any of the three payment answers is a result, a failed payment included.
    asio::awaitable<Result<PayInvoiceResponse, Nip70ClientError>> pay_invoice(PayInvoiceRequest request) const;

private:
    UnixDomainSocketJsonRpcClientTransport transport_;
};

}  // namespace bantrel::nip70
