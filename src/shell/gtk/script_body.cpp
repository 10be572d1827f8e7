/*
 * Takes the bytes out of a page's message: the base64 text is read and decoded first, then the
 * property is deleted from the object. A missing body and an empty one both give an empty string.
 */
#include "shell/gtk/script_body.h"

#include <jsc/jsc.h>

namespace kova::shell::gtk {
namespace {

std::string decoded(JSCValue* value) {
  if (!jsc_value_is_string(value)) return {};
  char* text = jsc_value_to_string(value);
  gsize size = 0;
  // decoding in place: the bytes are never longer than their base64 text
  const guchar* bytes = g_base64_decode_inplace(text, &size);
  // The size is passed along because the bytes may contain zeros.
  std::string body(reinterpret_cast<const char*>(bytes), size);
  g_free(text);
  return body;
}

}  // namespace

std::string take_script_body(JSCValue* message) {
  if (!jsc_value_is_object(message) || !jsc_value_object_has_property(message, "body")) return {};
  JSCValue* body = jsc_value_object_get_property(message, "body");
  std::string bytes = decoded(body);
  g_object_unref(body);
  jsc_value_object_delete_property(message, "body");
  return bytes;
}

}  // namespace kova::shell::gtk
