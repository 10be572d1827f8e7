#pragma once
// A page's message may carry bytes beside its JSON: a request body of the HTTP bridge, under
// "body" as base64 text. WebKitGTK hands script messages over as plain values (an ArrayBuffer
// arrives as an empty object), so the page encodes the bytes once and the host decodes them once,
// without the detour through a JSON array of numbers.
#include <string>

typedef struct _JSCValue JSCValue;

namespace kova::shell::gtk {

// Removes "body" from the message object and returns its bytes, decoded from base64. Anything
// but text under "body" is removed too and gives no bytes.
std::string take_script_body(JSCValue* message);

}  // namespace kova::shell::gtk
