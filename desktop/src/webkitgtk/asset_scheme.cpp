/*
 * Serves the web view's requests under the app scheme out of an in-memory table. Registration
 * hands WebKit a plain pointer to the table, and each request comes back to answer_request with
 * it, which looks the address up and finishes the request with either a not-found error or a 200
 * response.
 */
#include "webkitgtk/asset_scheme.hpp"

#include <gio/gio.h>

#include "assets/asset_request.hpp"
#include "webkitgtk/glib_handles.hpp"

namespace bantrel::desktop {

namespace {

void answer_request(WebKitURISchemeRequest* request, gpointer data) {
    const auto& assets = *static_cast<const AssetTable*>(data);
    std::optional<AssetResponse> found = serve_asset(assets, webkit_uri_scheme_request_get_uri(request), kAppOrigin);
    if (!found) {
        GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found"));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }
    // The body moves to the heap because the stream reads it after this function has returned; the
    // free function deletes it with the last reference to the bytes.
    auto* body = new std::string(std::move(found->body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
    const auto size = static_cast<gint64>(g_bytes_get_size(bytes));
    auto stream = adopt_object(g_memory_input_stream_new_from_bytes(bytes));
    // The stream holds its own reference, so ours can go.
    g_bytes_unref(bytes);
    auto response = adopt_object(webkit_uri_scheme_response_new(stream.get(), size));
    webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
    webkit_uri_scheme_response_set_content_type(response.get(), found->content_type.c_str());
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetTable& assets) {
    // The cast only fits the gpointer parameter; answer_request reads the table as const. With no
    // destroy function, the table stays the caller's.
    webkit_web_context_register_uri_scheme(context, kAppScheme, answer_request, const_cast<AssetTable*>(&assets),
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}  // namespace bantrel::desktop
