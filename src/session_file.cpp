/*
 * Keeps one session identifier in a store file: writing seals it and encodes it as base64, and
 * reading undoes both steps in reverse. Each call opens the store through the registry first and
 * passes a failure to do so on to the caller.
 */
#include "session_file.h"

#include <nlohmann/json.hpp>

#include "shell/base64.h"

namespace kova {
namespace {

constexpr const char* kKey = "session_id";

// UTF-8 text without NUL characters (JSON's writer refuses any other bytes as text).
bool is_text(const std::string& bytes) {
  if (bytes.find('\0') != std::string::npos) return false;
  try {
    (void)nlohmann::json(bytes).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

}  // namespace

Result<std::optional<std::string>> SessionFile::get() {
  auto store = stores_.open(kSessionFile);
  if (!store) return fail(store.error());
  const auto value = (*store)->get(kKey);
  if (!value || !value->is_string()) return std::optional<std::string>{};
  const std::string stored = value->get<std::string>();
  if (const auto sealed = shell::base64_decode(stored)) {
    auto plain = protection_.unprotect(*sealed);
    // Unsealed bytes that are not text count as not unsealed, so the stored string is returned
    // instead.
    if (plain && is_text(*plain)) {
      return std::optional<std::string>(std::move(*plain));
    }
  }
  return std::optional<std::string>(stored);
}

Status SessionFile::set(const std::string& session_id) {
  auto store = stores_.open(kSessionFile);
  if (!store) return fail(store.error());
  // Sealing comes before the store is touched, so a failure here leaves the earlier identifier in
  // place.
  auto sealed = protection_.protect(session_id);
  if (!sealed) return fail(sealed.error());
  (*store)->set(kKey, shell::base64_encode(*sealed));
  return (*store)->save();
}

Status SessionFile::clear() {
  auto store = stores_.open(kSessionFile);
  if (!store) return fail(store.error());
  (*store)->remove(kKey);
  return (*store)->save();
}

}  // namespace kova
