/*
 * Turns request bytes into one line of JSON-RPC answer. The text functions parse and serialize;
 * between them, resolve checks the parsed request and looks up its handler, and answer or
 * answer_async calls it and wraps the outcome. The handler table is filled through add and only
 * read while answering. Failures at each stage become error responses, so a caller gets text to
 * send for malformed requests too.
 */
#include "rpc.hpp"

#include <bantrel/json/read.hpp>

#include <exception>

namespace bantrel::signer {
namespace {

using Code = nip70::JsonRpcErrorCode;

Json error_response(const Json& id, std::int32_t code, std::string_view message) {
    Json error = Json::object();
    error["code"] = code;
    error["message"] = message;
    Json response = Json::object();
    response["jsonrpc"] = nip70::json_rpc_version;
    response["error"] = std::move(error);
    response["id"] = id;
    return response;
}

// A null result is still written as a "result" member, which keeps a success with nothing to
// report distinct from an error.
Json success_response(const Json& id, Json result) {
    Json response = Json::object();
    response["jsonrpc"] = nip70::json_rpc_version;
    response["result"] = std::move(result);
    response["id"] = id;
    return response;
}

// JSON-RPC ids are strings, numbers or null; anything else cannot be echoed.
bool is_valid_id(const Json& id) { return id.is_string() || id.is_number() || id.is_null(); }

Json parse_error_response() { return error_response(nullptr, Code::parse_error_code, "Parse error"); }

std::string to_text(const Json& response) {
    // Replacing instead of throwing keeps a stray invalid byte from ending the
    // answer; parsed input is already valid UTF-8.
    return response.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

// Adding a name again replaces its handler, even one of the other kind, since both overloads fill
// the same map.
void MethodTable::add(std::string method, MethodHandler handler) {
    handlers_.insert_or_assign(std::move(method), Handler(std::move(handler)));
}

void MethodTable::add(std::string method, AsyncMethodHandler handler) {
    handlers_.insert_or_assign(std::move(method), Handler(std::move(handler)));
}

// The returned Call points into `request` and into handlers_, so both must stay alive and
// unchanged until the handler has finished. The id is settled first because the later errors echo
// it.
MethodTable::Call MethodTable::resolve(const Json& request) const {
    if (!request.is_object()) {
        return {nullptr, nullptr, nullptr, error_response(nullptr, Code::invalid_request_code, "Invalid Request")};
    }
    const auto id_member = request.find("id");
    // A request without an id still gets an answer: on this transport the
    // client waits for one, and silence would only look like a broken signer.
    const Json id = id_member == request.end() ? Json(nullptr) : *id_member;
    // An id such as {} or true is answered with a null id instead of being echoed.
    if (!is_valid_id(id)) {
        return {nullptr, nullptr, nullptr,
                error_response(nullptr, Code::invalid_request_code, "Invalid Request: bad id")};
    }
    const auto version = request.find("jsonrpc");
    if (version == request.end() || *version != nip70::json_rpc_version) {
        return {id, nullptr, nullptr,
                error_response(id, Code::invalid_request_code, "Invalid Request: \"jsonrpc\" must be \"2.0\"")};
    }
    const auto method = request.find("method");
    if (method == request.end() || !method->is_string()) {
        return {id, nullptr, nullptr,
                error_response(id, Code::invalid_request_code, "Invalid Request: \"method\" must be a string")};
    }
    const auto params = request.find("params");
    // Leaving params out is fine, but an explicit "params": null is refused here, so a handler
    // sees a null pointer only when the member is absent.
    if (params != request.end() && !params->is_object() && !params->is_array()) {
        return {id, nullptr, nullptr,
                error_response(id, Code::invalid_request_code,
                               "Invalid Request: \"params\" must be an object or an array")};
    }
    const auto handler = handlers_.find(method->get_ref<const std::string&>());
    if (handler == handlers_.end()) {
        return {id, nullptr, nullptr, error_response(id, Code::method_not_found_code, "Method not found")};
    }
    // The null response is a filler: callers must test `handler`, not `response`, to tell whether
    // the answer is already known.
    return {id, &handler->second, params == request.end() ? nullptr : &*params, nullptr};
}

namespace {

Json response_of(const Json& id, MethodResult outcome) {
    if (!outcome) return error_response(id, outcome.error().code, outcome.error().message);
    return success_response(id, std::move(*outcome));
}

// A handler bug must cost one answer, never the signer.
RpcError internal_error() { return RpcError{Code::internal_error_code, "Internal error"}; }

}  // namespace

Json MethodTable::answer(const Json& request) const {
    const Call call = resolve(request);
    if (call.handler == nullptr) return call.response;
    const auto* handler = std::get_if<MethodHandler>(call.handler);
    if (handler == nullptr) return response_of(call.id, fail(internal_error()));
    try {
        return response_of(call.id, (*handler)(call.params));
    } catch (const std::exception&) {
        // The exception's text is dropped; the client sees only the general message.
        return response_of(call.id, fail(internal_error()));
    }
}

net::awaitable<Json> MethodTable::answer_async(const Json& request) const {
    const Call call = resolve(request);
    const auto* handler = call.handler == nullptr ? nullptr : std::get_if<AsyncMethodHandler>(call.handler);
    // Covers both an already known error and a handler that does not wait. answer resolves the
    // request a second time, which changes nothing.
    if (handler == nullptr) co_return answer(request);
    try {
        // Awaiting inside the try block also catches what the handler throws after it has been
        // suspended.
        co_return response_of(call.id, co_await (*handler)(call.params));
    } catch (const std::exception&) {
        co_return response_of(call.id, fail(internal_error()));
    }
}

std::string MethodTable::answer_text(std::string_view request_bytes) const {
    auto request = json::read(request_bytes);
    if (!request) return to_text(parse_error_response());
    return to_text(answer(*request));
}

net::awaitable<std::string> MethodTable::answer_text_async(std::string_view request_bytes) const {
    auto request = json::read(request_bytes);
    if (!request) co_return to_text(parse_error_response());
    // `request` lives in this coroutine's frame, which keeps the params valid while a payment
    // waits.
    co_return to_text(co_await answer_async(*request));
}

std::string too_large_answer_text(std::size_t limit) {
    // The id is null because a request that was cut off is never parsed.
    return to_text(error_response(nullptr, Code::invalid_request_code,
                                  "Invalid Request: larger than " + std::to_string(limit) + " bytes"));
}

}  // namespace bantrel::signer
