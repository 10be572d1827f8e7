#include "session_file.h"

#include <glib.h>

namespace kova {
namespace {

constexpr const char* kKey = "session_id";

std::string base64(const std::string& bytes) {
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string out(text);
  g_free(text);
  return out;
}

// Strict standard base64; nullopt for anything else.
std::optional<std::string> unbase64(const std::string& text) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  const auto body = text.substr(0, text.find_last_not_of('=') + 1);
  if (text.size() - body.size() > 2 || body.find_first_not_of(alphabet) != std::string::npos) return std::nullopt;
  gsize length = 0;
  guchar* bytes = g_base64_decode(text.c_str(), &length);
  std::string out(reinterpret_cast<const char*>(bytes), length);
  g_free(bytes);
  return out;
}

}  // namespace

Result<std::optional<std::string>> SessionFile::get() {
  auto store = stores_.open(kSessionFile);
  if (!store) return fail(store.error());
  const auto value = (*store)->get(kKey);
  if (!value || !value->is_string()) return std::optional<std::string>{};
  const std::string stored = value->get<std::string>();
  if (const auto sealed = unbase64(stored)) {
    auto plain = protection_.unprotect(*sealed);
    if (plain && g_utf8_validate(plain->data(), static_cast<gssize>(plain->size()), nullptr)) {
      return std::optional<std::string>(std::move(*plain));
    }
  }
  return std::optional<std::string>(stored);
}

Status SessionFile::set(const std::string& session_id) {
  auto store = stores_.open(kSessionFile);
  if (!store) return fail(store.error());
  auto sealed = protection_.protect(session_id);
  if (!sealed) return fail(sealed.error());
  (*store)->set(kKey, base64(*sealed));
  return (*store)->save();
}

Status SessionFile::clear() {
  auto store = stores_.open(kSessionFile);
  if (!store) return fail(store.error());
  (*store)->remove(kKey);
  return (*store)->save();
}

}  // namespace kova
