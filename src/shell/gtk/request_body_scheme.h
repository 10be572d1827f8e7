#pragma once
// Receives a request body the page posts under the shell's own scheme (see request_bodies.h):
// WebKit hands the posted bytes to the host as they are, far faster than any script message.
#include <string_view>

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace kova::shell::gtk {

// Answers 200 once the body is stored for its request; 403 to a view not showing our own pages,
// 405 to anything but POST, 404 to an id no request awaits (unknown or used), 413 to a body over
// its declared size. `id` is what follows the body path.
void receive_request_body(WebKitURISchemeRequest* request, std::string_view id);

}  // namespace kova::shell::gtk
