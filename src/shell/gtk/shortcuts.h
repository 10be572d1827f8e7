#pragma once
// Global shortcuts through keybinder (X11). Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "shell/shell.h"

namespace kova::shell::gtk {

class Shortcuts {
 public:
  Shortcuts();
  ~Shortcuts();
  Shortcuts(const Shortcuts&) = delete;
  Shortcuts& operator=(const Shortcuts&) = delete;

  Status add(std::string_view accelerator, std::function<void(ShortcutState)> handler);
  Status remove(std::string_view accelerator);

 private:
  struct Binding {
    std::string keystring;
    std::function<void(ShortcutState)> handler;
  };
  std::map<std::string, std::unique_ptr<Binding>, std::less<>> bindings_;
};

// "Ctrl+Shift+L" -> "<Ctrl><Shift>L"; empty for an accelerator it cannot read.
std::string keybinder_keystring(std::string_view accelerator);

}  // namespace kova::shell::gtk
