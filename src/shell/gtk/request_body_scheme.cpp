/*
 * Receives a body posted by a page and hands it to the request that waits for it.
 * receive_request_body checks the page, the method and the id, then starts an asynchronous read
 * into a buffer owned by a Reading. on_read finishes on that same object: it checks the size,
 * delivers the bytes to request_bodies() and answers the page. Each path ends in one call of
 * answer, which completes the WebKit request.
 */
#include "shell/gtk/request_body_scheme.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "shell/gtk/asset_scheme.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/request_bodies.h"

namespace kova::shell::gtk {
namespace {

void answer(WebKitURISchemeRequest* request, int status, const std::string& text) {
  // The stream takes over the copy and frees it with g_free, so the text may go away before WebKit
  // has read it.
  auto* copy = g_strdup(text.c_str());
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_data(copy, static_cast<gssize>(text.size()), g_free));
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(text.size())));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), "text/plain;charset=utf-8");
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

bool from_our_page(WebKitURISchemeRequest* request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* uri = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  // The slash closes the origin, so an address whose host merely begins with the same characters
  // does not match.
  return uri != nullptr && std::string_view(uri).starts_with(std::string(kAssetOrigin) + "/");
}

struct Reading {
  GObjectPtr<WebKitURISchemeRequest> request;
  std::string id;
  std::size_t declared;
  std::string bytes;  // the declared size and one byte more, to tell a longer body
};

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back the object released when the read was started, so it is freed on every return
  // below.
  std::unique_ptr<Reading> reading(static_cast<Reading*>(data));
  gsize size = 0;
  GError* error = nullptr;
  if (!g_input_stream_read_all_finish(G_INPUT_STREAM(source), result, &size, &error)) {
    answer(reading->request.get(), 400, std::string("the request body could not be read: ") + error->message);
    g_error_free(error);
    return;
  }
  // With 10 bytes declared the buffer holds 11: reading 11 proves the body too long, while 10 or
  // fewer pass.
  if (size > reading->declared) return answer(reading->request.get(), 413, "the request body is larger than declared");
  // Cuts off the spare byte and whatever a shorter body left unfilled.
  reading->bytes.resize(size);
  const Status stored = request_bodies().deliver(reading->id, std::move(reading->bytes));
  if (!stored) return answer(reading->request.get(), 409, stored.error());
  answer(reading->request.get(), 200, "");
}

}  // namespace

void receive_request_body(WebKitURISchemeRequest* request, std::string_view id) {
  if (!from_our_page(request)) return answer(request, 403, "request bodies come from the program's own pages");
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method == nullptr || std::string_view(method) != "POST") return answer(request, 405, "a request body is posted");
  const auto size = request_bodies().awaited_size(id);
  if (!size) return answer(request, 404, "no request awaits this body (unknown or already used)");
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  // A post without a body stream counts as an empty body and is delivered at once.
  if (body == nullptr) {
    const Status stored = request_bodies().deliver(id, {});
    return answer(request, stored ? 200 : 409, stored ? "" : stored.error());
  }
  // The read outlives this function, so it holds its own reference to the request and keeps the
  // buffer on the heap, where its address stays valid until on_read.
  auto* reading = new Reading{GObjectPtr<WebKitURISchemeRequest>(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))),
                              std::string(id), *size, std::string(*size + 1, '\0')};
  g_input_stream_read_all_async(body, reading->bytes.data(), reading->bytes.size(), G_PRIORITY_DEFAULT, nullptr,
                                on_read, reading);
  g_object_unref(body);  // the read holds its own reference
}

}  // namespace kova::shell::gtk
