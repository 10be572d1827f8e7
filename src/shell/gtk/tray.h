#pragma once
// The tray icon: a StatusNotifierItem (AppIndicator) where a watcher runs on
// the session bus, otherwise an XEmbed status icon. Main thread only.
#include <memory>
#include <string_view>

#include "shell/shell.h"

namespace kova::shell::gtk {

class Tray {
 public:
  Tray();
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  Status create(TrayConfig config);
  bool has(std::string_view id) const;
  Status set_tooltip(std::string_view id, std::string_view tooltip);
  Status set_icon(std::string_view id, const Icon& icon);
  Status set_menu_text(std::string_view id, std::string_view item_id, std::string_view text);
  // Asks the desktop: the watcher's bus name for a StatusNotifierItem, the
  // embedding for an XEmbed icon. Blocks the caller for 100 ms at most.
  bool shown(std::string_view id) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kova::shell::gtk
