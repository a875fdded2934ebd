#include "rpc.hpp"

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

Json success_response(const Json& id, Json result) {
    Json response = Json::object();
    response["jsonrpc"] = nip70::json_rpc_version;
    response["result"] = std::move(result);
    response["id"] = id;
    return response;
}

// JSON-RPC ids are strings, numbers or null; anything else cannot be echoed.
bool is_valid_id(const Json& id) {
    return id.is_string() || id.is_number() || id.is_null();
}

std::string to_text(const Json& response) {
    // Replacing instead of throwing keeps a stray invalid byte from ending the
    // answer; parsed input is already valid UTF-8.
    return response.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

void MethodTable::add(std::string method, MethodHandler handler) {
    handlers_.insert_or_assign(std::move(method), std::move(handler));
}

Json MethodTable::answer(const Json& request) const {
    if (!request.is_object()) {
        return error_response(nullptr, Code::invalid_request_code, "Invalid Request");
    }
    const auto id_member = request.find("id");
    // A request without an id still gets an answer: on this transport the
    // client waits for one, and silence would only look like a broken signer.
    const Json id = id_member == request.end() ? Json(nullptr) : *id_member;
    if (!is_valid_id(id)) {
        return error_response(nullptr, Code::invalid_request_code, "Invalid Request: bad id");
    }
    const auto version = request.find("jsonrpc");
    if (version == request.end() || *version != nip70::json_rpc_version) {
        return error_response(id, Code::invalid_request_code,
                              "Invalid Request: \"jsonrpc\" must be \"2.0\"");
    }
    const auto method = request.find("method");
    if (method == request.end() || !method->is_string()) {
        return error_response(id, Code::invalid_request_code,
                              "Invalid Request: \"method\" must be a string");
    }
    const auto params = request.find("params");
    if (params != request.end() && !params->is_object() && !params->is_array()) {
        return error_response(id, Code::invalid_request_code,
                              "Invalid Request: \"params\" must be an object or an array");
    }
    const auto handler = handlers_.find(method->get_ref<const std::string&>());
    if (handler == handlers_.end()) {
        return error_response(id, Code::method_not_found_code, "Method not found");
    }
    MethodResult outcome = [&]() -> MethodResult {
        try {
            return handler->second(params == request.end() ? nullptr : &*params);
        } catch (const std::exception&) {
            // A handler bug must cost one answer, never the signer.
            return fail(RpcError{Code::internal_error_code, "Internal error"});
        }
    }();
    if (!outcome) {
        return error_response(id, outcome.error().code, outcome.error().message);
    }
    return success_response(id, std::move(*outcome));
}

std::string MethodTable::answer_text(std::string_view request_bytes) const {
    Json request = Json::parse(request_bytes.begin(), request_bytes.end(), nullptr,
                               /*allow_exceptions=*/false);
    if (request.is_discarded()) {
        return to_text(error_response(nullptr, Code::parse_error_code, "Parse error"));
    }
    return to_text(answer(request));
}

std::string too_large_answer_text(std::size_t limit) {
    return to_text(error_response(nullptr, Code::invalid_request_code,
                                  "Invalid Request: larger than " + std::to_string(limit) +
                                      " bytes"));
}

}  // namespace bantrel::signer
