/*
 * Answers WebKit's requests for the application's own scheme. For a request, serve decodes the
 * path, hands request bodies to their own receiver, and otherwise resolves and decompresses an
 * asset. HTML also gets nonces and a policy before the response is built. Failures on the asset
 * path finish the request with an error. The state behind serve is allocated at registration and
 * freed by WebKit through the destroy callback.
 */
#include "shell/gtk/asset_scheme.h"

#include <webkit2/webkit2.h>

#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/request_body_scheme.h"
#include "shell/request_bodies.h"

namespace kova::shell::gtk {
namespace {

// The policy and hashes are owned here, but the table only views the manifest's asset array, which
// must outlive the registration.
struct SchemeState {
  AssetTable table;
  std::vector<CspDirective> csp;
  std::vector<std::string> script_hashes;
};

void finish_with_error(WebKitURISchemeRequest* request, const std::string& text) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, text.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& state = *static_cast<const SchemeState*>(data);
  const auto path = percent_decode(webkit_uri_scheme_request_get_path(request));
  if (!path) return finish_with_error(request, "malformed request path");
  // This must come before the lookup: resolve falls back to the main page and would answer a body
  // request with HTML.
  if (path->starts_with(kRequestBodyPath)) return receive_request_body(request, path->substr(kRequestBodyPath.size()));
  const Asset* asset = state.table.resolve(*path);
  if (asset == nullptr) return finish_with_error(request, "no asset for " + *path);
  auto body = decompress(*asset);
  if (!body) return finish_with_error(request, body.error());

  // The type comes from the asset found, not from the request: "/about" has no extension, but
  // resolves to "/about.html" and must count as HTML.
  const std::string_view mime = content_type_for(asset->path);
  std::string policy;
  if (mime == "text/html") {
    // The same pair goes into the header and the page, because the browser compares the two.
    const PageNonces nonces = fresh_nonces();
    policy = render_policy(state.csp, nonces, state.script_hashes);
    *body = apply_nonces(std::move(*body), nonces);
  }
  // WebKit reads the stream after serve has returned, so the text lives on the heap. The stream's
  // own destroy callback does nothing, since the object data attached below does the freeing;
  // doing both would free it twice.
  auto* bytes = new std::string(std::move(*body));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_data(
      bytes->data(), static_cast<gssize>(bytes->size()), [](gpointer) {}));
  // The stream borrows the text; free it together with the stream.
  g_object_set_data_full(G_OBJECT(stream.get()), "kova-body", bytes,
                         [](gpointer p) { delete static_cast<std::string*>(p); });

  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(bytes->size())));
  // "text/css" becomes "text/css;charset=utf-8", while "image/png" and "application/json" stay as
  // they are.
  const std::string content_type = std::string(mime) + (mime.starts_with("text/") ? ";charset=utf-8" : "");
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  if (!policy.empty()) soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const Manifest& manifest,
                           std::vector<std::string> script_hash_sources) {
  auto* state = new SchemeState{AssetTable(manifest.assets), manifest.csp, std::move(script_hash_sources)};
  webkit_web_context_register_uri_scheme(context, kAssetScheme, serve, state,
                                         [](gpointer p) { delete static_cast<SchemeState*>(p); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure makes WebKit treat these pages like HTTPS ones as regards mixed content; CORS-enabled
  // lets cross-origin requests address the scheme.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAssetScheme);
}

}  // namespace kova::shell::gtk
