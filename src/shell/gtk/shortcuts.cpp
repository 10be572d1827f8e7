/*
 * Turns an accelerator such as "Ctrl+L" into keybinder's notation and grabs it on the X11 display.
 * keybinder is given the address of the handler stored in bindings_, and on_key calls it at each
 * press. The map is keyed by the accelerator as the caller spelled it, so remove takes the same
 * spelling as add.
 */
#include "shell/gtk/shortcuts.h"

#include <gtk/gtk.h>
#include <keybinder.h>

namespace kova::shell::gtk {
namespace {

// The set-up runs once, on the first call, and its answer is kept for the life of the process, a
// false one included.
bool keybinder_ready() {
  static const bool ready = [] {
    // gdkx.h is left out on purpose: Xlib's Status macro would clash with ours.
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || g_strcmp0(G_OBJECT_TYPE_NAME(display), "GdkX11Display") != 0) return false;
    keybinder_init();
    // Without this the combination is grabbed but never delivered.
    keybinder_set_use_cooked_accelerators(FALSE);
    return true;
  }();
  return ready;
}

void on_key(const char*, void* data) {
  // X11 delivers the press only; a release never reaches the handler.
  static_cast<std::function<void(ShortcutState)>*>(data)->operator()(ShortcutState::pressed);
}

}  // namespace

// The part after the last '+' is the key and is passed on unchecked; each part before it must be a
// known modifier, so "L+Ctrl" fails at "L".
std::string keybinder_keystring(std::string_view accelerator) {
  std::string out;
  while (!accelerator.empty()) {
    const auto plus = accelerator.find('+');
    const std::string_view part = accelerator.substr(0, plus);
    accelerator = plus == std::string_view::npos ? std::string_view{} : accelerator.substr(plus + 1);
    if (plus == std::string_view::npos) {
      if (part.empty()) return {};
      out += std::string(part);
      return out;
    }
    if (part == "Ctrl" || part == "Control") out += "<Ctrl>";
    else if (part == "Shift") out += "<Shift>";
    else if (part == "Alt") out += "<Alt>";
    else if (part == "Super" || part == "Meta") out += "<Super>";
    else return {};
  }
  // Reached for an empty text or one that ends in '+': "Ctrl+" has a modifier but no key.
  return {};
}

Shortcuts::Shortcuts() = default;

Shortcuts::~Shortcuts() {
  for (const auto& [name, binding] : bindings_) keybinder_unbind_all(binding->keystring.c_str());
}

Status Shortcuts::add(std::string_view accelerator, std::function<void(ShortcutState)> handler) {
  if (!keybinder_ready()) return fail("global shortcuts need an X11 display");
  const std::string keystring = keybinder_keystring(accelerator);
  if (keystring.empty()) return fail("unrecognised shortcut " + std::string(accelerator));
  if (bindings_.contains(accelerator)) return fail(std::string(accelerator) + " is already registered");
  // Held on the heap so that the handler's address stays the same when the pointer moves into the
  // map.
  auto binding = std::make_unique<Binding>(Binding{keystring, std::move(handler)});
  if (!keybinder_bind(keystring.c_str(), on_key, &binding->handler)) {
    return fail(std::string(accelerator) + " is held by another program");
  }
  bindings_.emplace(std::string(accelerator), std::move(binding));
  return {};
}

Status Shortcuts::remove(std::string_view accelerator) {
  const auto it = bindings_.find(accelerator);
  if (it == bindings_.end()) return fail(std::string(accelerator) + " is not registered");
  // Unbind first: erase destroys both the keystring used here and the handler keybinder points to.
  keybinder_unbind(it->second->keystring.c_str(), on_key);
  bindings_.erase(it);
  return {};
}

}  // namespace kova::shell::gtk
